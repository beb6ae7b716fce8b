// The pictures of the screens outside play, loaded the first time the title
// screen runs and kept for the whole run.
#include "ui/screen_art.h"

#include <cstdio>
#include <cstdlib>

#include "display/asset_list.h"
#include "display/pages.h"
#include "display/picture_reader.h"
#include "platform/data_folder.h"
#include "platform/start_failure.h"

BITMAP *screen_images[NUM_SCREEN_IMAGES] = {};

namespace {

// Indexed by ScreenImageId: the data list's screens are in its order.
constexpr const char *const *IMAGE_FILES = SCREEN_PATHS;
static_assert(+NUM_SCREENS == +NUM_SCREEN_IMAGES && +SCR_CHROME == +IMG_CHROME &&
              +SCR_LEVEL_DONE == +IMG_LEVEL_DONE && +SCR_LEVEL_BACKDROP == +IMG_LEVEL_BACKDROP &&
              +SCR_HALL == +IMG_HALL);

} // namespace

void load_screen_images() {
    for (int i = 0; i < NUM_SCREEN_IMAGES; i++) {
        if (screen_images[i]) continue;
        screen_images[i] = read_picture(data_file(IMAGE_FILES[i]));
        if (!screen_images[i]) end_start_up_on_file(data_file(IMAGE_FILES[i]));
        check_close_request();  // a quit signal is answered between two pictures
    }
}

void draw_sliding_halves(BITMAP *picture, int n) {
    BITMAP *page = draw_page();
    masked_blit(picture, page, 160, 0, n, 0, 160, SCREEN_H_PX);
    masked_blit(picture, page, 0, 0, 160 - n, 0, 160, SCREEN_H_PX);
}
