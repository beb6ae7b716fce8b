// The sprite and sound tables, their loaders, the sprite-frame blit and the
// start-up progress squares.
#include "display/assets.h"

#include <cstdio>
#include <cstdlib>

#include "display/console_screen.h"
#include "display/pages.h"
#include "display/picture_reader.h"
#include "display/sample_reader.h"
#include "platform/data_folder.h"
#include "platform/start_failure.h"

// A sprite row of the data list as a row of the game's table.
#define SPRITE_ENTRY(id, file, frame_width, frames, height) {"data/" file, nullptr, frame_width},
// A sound row of the data list as a row of the game's table.
#define SOUND_ENTRY(id, effect) {EFFECT_PATHS[effect], nullptr},

SpriteEntry sprite_table[NUM_SPRITES] = {SKARVELIN_SPRITES(SPRITE_ENTRY)};
SoundEntry sound_table[NUM_SOUNDS] = {SKARVELIN_SOUNDS(SOUND_ENTRY)};

namespace {

constexpr int PROGRESS_CELL = 16;
int progress_column = 0;   // next progress square's cell column
int progress_row = 14;     // next progress square's cell row (the bottom cell row)

// A picture checked at start-up whose pixels are decoded when play first needs them.
struct PendingPicture {
    CheckedPicture picture;  // the file's bytes
    BITMAP *bitmap;          // where its pixels go
    char path[256];          // for the message if they cannot be decoded
};
constexpr int MAX_PENDING = 4;      // the three backgrounds, and room
PendingPicture pending[MAX_PENDING];
int pending_count = 0;              // pictures in pending, decoded by finish_pictures

// Draws the square of the current cell on the draw page.
void draw_progress_square(int colour) {
    int x = progress_column * PROGRESS_CELL, y = progress_row * PROGRESS_CELL;
    rectfill(draw_page(), x + 2, y + 2, x + 14, y + 14, colour);
}

// Where a picture goes: video memory when the screen has room on its own
// surface, else a memory bitmap; says which on standard output as the
// video memory's users read it. Headless, there is no video memory at all.
// Called by load_video_bitmap and load_video_bitmap_later.
BITMAP *make_picture_bitmap(int w, int h, const char *path) {
    if (!screen) return create_bitmap_ex(16, w, h);
    // A window's only video memory is the window itself, and so is that of a
    // frame buffer fixed at its own mode (also of another depth than the
    // game's): a video bitmap there would be a piece of the visible screen,
    // overdrawn by every flip.
    const bool screen_only = is_windowed_mode() || console_page_scaled();
    BITMAP *video = screen_only ? nullptr : create_video_bitmap(w, h);
    if (!video) {
        printf("FAILED TO CREATE VIDEO BITMAP % 3d x % 3d -\t%s\n", w, h, path);
        return create_bitmap_ex(16, w, h);
    }
    if (video->vtable == screen->vtable) {
        printf("CREATED VIDEO BITMAP % 3d x % 3d -\t%s\n", w, h, path);
        return video;
    }
    printf("MISMATCH ON CREATED VIDEO BITMAP % 3d x % 3d -\t%s\n", w, h, path);
    return create_bitmap_ex(16, w, h);
}

// A picture the library's loader read (null when it could not), moved into
// video memory as make_picture_bitmap chooses. Called by the loaders for the
// pictures the game's reader leaves to the library.
BITMAP *place_in_video_memory(BITMAP *image, const char *path) {
    if (!image || !screen) return image;
    BITMAP *bitmap = make_picture_bitmap(image->w, image->h, path);
    if (!bitmap || is_memory_bitmap(bitmap)) {
        if (bitmap) destroy_bitmap(bitmap);
        return image;  // the loaded image is the memory bitmap
    }
    blit(image, bitmap, 0, 0, 0, 0, image->w, image->h);
    destroy_bitmap(image);
    return bitmap;
}

} // namespace

BITMAP *load_video_bitmap(const char *name) {
    const char *path = data_file(name);
    CheckedPicture picture;
    if (!check_picture(path, picture)) return place_in_video_memory(read_picture(path), path);
    return decode_into_new_bitmap(picture, make_picture_bitmap(picture.w, picture.h, path));
}

BITMAP *load_video_bitmap_later(const char *name) {
    const char *path = data_file(name);
    if (pending_count == MAX_PENDING) return load_video_bitmap(name);
    PendingPicture &p = pending[pending_count];
    if (!check_picture(path, p.picture)) return place_in_video_memory(read_picture(path), path);
    p.bitmap = make_picture_bitmap(p.picture.w, p.picture.h, path);
    if (!p.bitmap) {
        forget_checked_picture(p.picture);
        return nullptr;
    }
    snprintf(p.path, sizeof p.path, "%s", path);
    pending_count++;
    return p.bitmap;
}

void finish_pictures() {
    for (int i = 0; i < pending_count; i++) {
        PendingPicture &p = pending[i];
        // Its checksums were right, but its pixels would not inflate: a file
        // made to look whole. Play goes on over the rows that were there.
        if (!decode_checked_picture(p.picture, p.bitmap)) fprintf(stderr, "Error loading %s\n", p.path);
    }
    pending_count = 0;
}

void load_sprites(SpriteEntry *table, int count) {
    for (int i = 0; i < count; i++) {
        table[i].bitmap = load_video_bitmap(table[i].path);
        fprintf(stderr, "Loading %s\n", data_file(table[i].path));
        if (!table[i].bitmap) end_start_up_on_file(data_file(table[i].path));
        // A quit signal is answered between two files, not once all are in:
        // on a slow handheld the whole table takes seconds.
        check_close_request();
    }
}

void load_sounds(SoundEntry *table, int count) {
    for (int i = 0; i < count; i++) {
        table[i].sample = read_sample(data_file(table[i].path));
        if (!table[i].sample) end_start_up_on_file(data_file(table[i].path));
        check_close_request();
    }
}

void draw_frame(BITMAP *dst, int sprite, int x, int y, int frame) {
    const SpriteEntry &e = sprite_table[sprite];
    if (!e.bitmap) return;
    masked_blit(e.bitmap, dst, frame * e.frame_width, 0, x, y, e.frame_width, e.bitmap->h);
}

void show_progress(int colour) {
    draw_progress_square(colour);
    flip_page();
    draw_progress_square(colour);
    progress_column = (progress_column + 1) % 64;
    if (progress_column == 0) progress_row = (progress_row + 1) % 48;
}

FONT *large_font = nullptr;
FONT *small_font = nullptr;
