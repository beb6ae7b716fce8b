// The level-complete screen, between a cleared level and the next banner.
#include "ui/level_complete.h"

#include "audio/sfx.h"
#include "display/assets.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "state/game_state.h"
#include "ui/screen_art.h"

namespace {

constexpr int SLIDE_STEP = 4;
constexpr int BACKDROP_STEP = 4;     // pixels the backdrop moves per pass
constexpr int BACKDROP_LAST = 116;   // last source x before it wraps to 0
constexpr int BOUNCE_TOP = 60;       // the bounce turns at 0 and here
constexpr int FIGURE_Y = 160;
constexpr long SOUND_PAUSE_US = 20000;
constexpr long PASS_SLEEP_US = 25000;

// The picture's halves move in from both sides over the last game picture;
// each step's flip shows the previous one.
void slide_in(BITMAP *picture) {
    for (int n = SCREEN_W_PX; n >= SCREEN_W_PX / 2; n -= SLIDE_STEP) {
        flip_page();
        draw_sliding_halves(picture, n);
    }
}

} // namespace

void draw_survivors(Bounce &bounce, int survivors) {
    for (int i = 0; i < survivors; i++) {
        bounce.p += bounce.v;
        if (bounce.p == 0 || bounce.p == BOUNCE_TOP) bounce.v = -bounce.v;
        draw_frame(draw_page(), SPR_HUMANOID, survivor_x(i, survivors), FIGURE_Y + bounce.p / 2, 0);
    }
}

void level_complete_screen() {
    load_screen_images();  // the title has loaded them, unless play began without it
    // The engine loops until stopped; it must not drone on over the bonus.
    stop_sfx(SND_SHIP_THRUST);
    BITMAP *picture = screen_images[IMG_LEVEL_DONE];
    BITMAP *backdrop = screen_images[IMG_LEVEL_BACKDROP];
    slide_in(picture);
    play_sfx(SND_REBOUND_2, PAN_CENTRE, 1000);
    screen_sleep_us(SOUND_PAUSE_US);
    const int survivors = live_humanoids;
    int scroll = 0;
    Bounce bounce = {0, 1};
    for (;;) {
        const int key = select_or_start_pressed();
        scroll = scroll == BACKDROP_LAST ? 0 : scroll + BACKDROP_STEP;
        blit(backdrop, draw_page(), scroll, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        masked_blit(picture, draw_page(), 0, 0, 0, 0, picture->w, picture->h);
        draw_survivors(bounce, survivors);
        screen_sleep_us(PASS_SLEEP_US);
        flip_page();
        if (key != 0) break;
    }
    fade_out(picture, 16);
}
