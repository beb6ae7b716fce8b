// Headless runs of whole frames: a memory page, no window, no sound device.
#include "shell/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <loadpng.h>

#include "audio/music.h"
#include "display/assets.h"
#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/pacing.h"
#include "platform/ttf_font.h"
#include "ui/hud.h"

namespace {

bool library_up = false;
bool assets_loaded = false;

// The game font at a size, or null when data/arial.ttf is missing.
FONT *headless_font(int pixels) {
    TtfFace *face = ttf_load_face("data/arial.ttf", 0);
    TtfRenderer *r = face ? ttf_create_renderer(face) : nullptr;
    if (!r) return nullptr;
    ttf_set_size_pixels(r, pixels, pixels);
    return ttf_create_allegro_font(r);
}

// Sprites, sounds, backgrounds and fonts from data/.
void load_headless_assets() {
    register_png_file_type();
    load_sprites(sprite_table, NUM_SPRITES);
    load_sounds(sound_table, NUM_SOUNDS);
    back_bitmap = load_video_bitmap("data/back.png");
    space1_bitmap = load_video_bitmap("data/space1.png");
    space2_bitmap = load_video_bitmap("data/space2.png");
    large_font = headless_font(13);
    small_font = headless_font(10);
    assets_loaded = true;
}

} // namespace

bool headless_init(bool load_assets) {
    if (!library_up) {
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
        set_color_depth(16);
        // Lay 16-bit colours out as the screen does (5-6-5, red on top), so
        // pixels read back in tests match what a player sees.
        _rgb_r_shift_16 = 11;
        _rgb_g_shift_16 = 5;
        _rgb_b_shift_16 = 0;
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
        set_config_data("", 0);  // settings live in memory only: nothing is written
        set_sleeps_enabled(false);
        set_trans_blender(0, 0, 0, 128);  // as a level start leaves it
        setup_headless_page();
        create_score_panel();
        sample_volume = sample_volume_for(effects_volume);
        library_up = true;
    }
    if (load_assets && !assets_loaded) load_headless_assets();
    return true;
}

void headless_start_game(int level) {
    current_level = level;
    lives = 0;
    smart_bombs = 0;
    score = 0;
    next_ship_score = 5000;
    next_smart_score = 2500;
    restock_humanoids = 1;
    survival_wave = 0;
    in_space = 0;
    level_complete = 0;
    live_aliens = 0;
    waves_done = 0;
    last_actions = 0;
    start_game();
    start_level();
}

FrameResult headless_frame(uint32_t buttons) {
    set_scripted_buttons(buttons);
    FrameResult r = play_frame();
    flip_page();
    return r;
}
