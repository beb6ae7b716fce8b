// Headless runs of whole frames: a memory page, no window, no sound device.
#include "shell/headless.h"

#include <cerrno>
#include <cstdlib>

#include <loadpng.h>

#include "audio/music.h"
#include "display/assets.h"
#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/library_start.h"
#include "platform/pacing.h"
#include "platform/settings_file.h"
#include "shell/recording.h"
#include "ui/hud.h"

namespace {

bool library_up = false;
bool assets_loaded = false;

// Sprites, sounds, backgrounds and fonts from data/, through the loaders the
// game's start-up uses.
void load_headless_assets() {
    register_png_file_type();
    load_sprites(sprite_table, NUM_SPRITES);
    load_sounds(sound_table, NUM_SOUNDS);
    load_backgrounds();
    large_font = load_game_font(LARGE_FONT_PX);
    small_font = load_game_font(SMALL_FONT_PX);
    assets_loaded = true;
}

} // namespace

bool headless_init(bool load_assets) {
    if (!library_up) {
        use_plain_text_before_start();  // as the game reads its settings and files
        if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) return false;
        use_plain_text_after_start();
        set_color_depth(16);
        // Lay 16-bit colours out as the screen does (5-6-5, red on top), so
        // pixels read back in tests match what a player sees.
        _rgb_r_shift_16 = 11;
        _rgb_g_shift_16 = 5;
        _rgb_b_shift_16 = 0;
        install_sound(DIGI_NONE, MIDI_NONE, nullptr);
        use_settings_in_memory();  // nothing is written
        set_screen_sleeps(false);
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
    reset_game_counters();
    current_level = level;
    start_game();
    start_level();
}

FrameResult headless_frame(uint32_t buttons) {
    set_scripted_buttons(buttons);
    FrameResult r = play_frame();
    flip_page();
    return r;
}

LevelOutcome headless_end_level(FrameResult result) {
    // The bonus screen waits for a physical START; it gets one at once.
    set_scripted_buttons(uint32_t{1} << button_index(Button::START));
    const LevelOutcome outcome = end_level(result);
    set_scripted_buttons(0);
    return outcome;
}

bool headless_replay() {
    reset_game_counters();
    start_game();
    begin_recorded_game();
    if (!playing_back()) return false;  // nothing was loaded to play
    // The bonus screen waits for a physical START, so it is held throughout;
    // the ship's controls step takes the recorded actions in its place.
    set_scripted_buttons(uint32_t{1} << button_index(Button::START));
    play_levels();
    set_scripted_buttons(0);
    end_recorded_game();
    return playback_report.matched;
}
