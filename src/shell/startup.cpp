// Start-up: library, sound, screen, pages, music, settings, fonts and assets,
// in a fixed order while the progress squares fill in.
#include <cstdio>
#include <cstdlib>

#include <jpgalleg.h>
#include <loadpng.h>

#include "audio/music.h"
#include "audio/sound_system.h"
#include "display/assets.h"
#include "display/console_screen.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "display/window_mode.h"
#include "display/window_scale.h"
#include "platform/buttons.h"
#include "platform/data_folder.h"
#include "platform/input.h"
#include "platform/library_start.h"
#include "platform/platform_texts.h"
#include "platform/quit_signals.h"
#include "platform/settings_file.h"
#include "platform/start_failure.h"
#include "platform/ttf_font.h"
#include "player/ship.h"
#include "shell/game.h"
#include "shell/options.h"
#include "shell/paths.h"
#include "shell/recording.h"
#include "shell/settings.h"
#include "shell/timers.h"
#include "ui/hud.h"
#include "ui/pause_menu.h"
#include "ui/screen_art.h"

namespace {

constexpr const char *FONT_FILE = "data/arial.ttf";
constexpr int HANDHELD_VIRTUAL_W = 1600;  // the handheld's virtual screen holds pages and sprites
constexpr int HANDHELD_VIRTUAL_H = 1638;

// The window's whole-number scale: the settings file's [window] scale when it
// is 1..8, else the largest whose window fits the desktop. Called by open_screen.
int window_scale_setting() {
    int w = 0, h = 0;
    if (get_desktop_resolution(&w, &h) != 0) w = h = 0;  // unknown: the handheld's size
    const char *setting = get_config_string("window", "scale", nullptr);
    const WindowScaleChoice choice = choose_window_scale(setting, w, h);
    if (choice.setting_ignored) printf("window scale %.40s ignored - using %d\n", setting, choice.scale);
    return choice.scale;
}

// Whether the game starts full screen: the settings file's [window]
// fullscreen, 0 (a window, also when absent) or 1. Called by open_screen.
bool full_screen_setting() {
    const char *setting = get_config_string(WINDOW_SECTION, FULL_SCREEN_KEY, nullptr);
    if (!setting) return false;
    const int chosen = parse_full_screen_setting(setting);
    if (chosen < 0) printf("window fullscreen %.40s ignored - using 0\n", setting);
    return chosen == 1;
}

// Opens the screen: a window where there is a desktop (full screen when the
// settings say so; scaled up, or at the handheld's size if the larger one
// cannot open), else the handheld's 16-bit full screen on its large virtual
// screen. Exits on failure.
void open_screen() {
    set_color_depth(16);
    const int s = window_scale_setting();
    if (open_game_window(s, full_screen_setting())) {
        page_mode = 4;
        puts("windowed - num_pages defaults to 4");
        return;
    }
    printf("Requesting %d bytes of video memory (max=5 242 800)\n", HANDHELD_VIRTUAL_W * HANDHELD_VIRTUAL_H * 2);
    const int err = open_handheld_screen(HANDHELD_VIRTUAL_W, HANDHELD_VIRTUAL_H);
    if (err != 0) {
        fprintf(stderr, "Error setting video mode err#%d\n", err);
        if (allegro_error[0]) fprintf(stderr, "%s\n", allegro_error);
        end_start_up("The game's screen could not be opened.", allegro_error[0] ? allegro_error : nullptr);
    }
}

// The window's close button: the program ends as quitting from the title
// does, with status 0; a quit signal ends it the same way with 128 + its number.
void quit_on_close() {
    const int signal_number = pending_quit_signal();
    quit_game(signal_number != 0 ? 128 + signal_number : 0);
}

// Draws the start-up grid on a page and shows it.
void show_grid() {
    draw_grid(draw_page(), makecol(255, 255, 255), 16);
    flip_page();
}

// Ends start-up for the font that would not load. Called by load_game_font.
[[noreturn]] void font_missing() {
    printf("Could not load %s\n", data_file(FONT_FILE));
    char what[600];
    snprintf(what, sizeof what, "Could not load %s", data_file(FONT_FILE));
    end_start_up(what, platform_texts().broken_data_advice);
}

} // namespace

FONT *load_game_font(int pixels) {
    TtfFace *face = ttf_load_face(data_file(FONT_FILE), 0);
    if (!face) font_missing();
    TtfRenderer *renderer = ttf_create_renderer(face);
    if (renderer) ttf_set_size_pixels(renderer, pixels, pixels);
    FONT *f = renderer ? ttf_create_allegro_font(renderer) : nullptr;
    if (!f) font_missing();
    return f;
}

void startup(int argc, char **argv) {
    // Whole lines reach a log file or pipe at once, so a killed game keeps its
    // diagnostics and their order with standard error (unbuffered).
    keep_standard_streams_open();
    setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    ignore_broken_pipes();
    page_mode = 2;
    switch (parse_options(argc, argv)) {
    case OPTIONS_HELP:
        print_usage();
        exit(0);
    case OPTIONS_VERSION:
        print_version();
        exit(0);
    case OPTIONS_PLAY:
        break;
    }
    load_playback_or_exit();  // a bad recording ends start-up before a window opens
    check_recording_path_or_exit();  // so does a recording that could not be saved
    use_plain_text_before_start();
    find_game_files();  // names the settings file before the library starts, or nothing is read
    hold_quit_signals();  // until ours replace the handlers the library sets as it starts
    if (start_library() != 0) {
        // Without a display the library cannot start, and nothing after it can.
        // The library leaves its message empty when no system driver starts
        // at all, as with no display; say what that usually means.
        fprintf(stderr, "Error initialising the library: %s\n",
                allegro_error[0] ? allegro_error : "no system driver (no display?)");
        end_start_up("The game could not start its library (no display?).", allegro_error[0] ? allegro_error : nullptr);
    }
    install_quit_signals();  // a quit signal from here on ends the game at its first frame
    use_plain_text_after_start();
    hold_settings_in_memory();  // from here on only save_settings writes the file
    set_settings_merger(merge_saved_results);  // a second copy's best is never lowered
    install_keyboard();
    register_png_file_type();
    jpgalleg_init();
    install_joystick(JOY_TYPE_AUTODETECT);
    init_joystick_layout();
    if (!start_sound_system()) {
        fprintf(stderr, "pulseaudio -k .. ie kill required\n");
        fprintf(stderr, "Error initialising sound system\n%s\n", allegro_error);
        end_start_up("The game could not start its sound.", allegro_error);
    }
    open_screen();
    if (!setup_pages()) {
        fprintf(stderr, "MEMORY FAILURE\n");
        end_start_up("There is not memory enough for the game's pages.", nullptr);
    }
    set_close_handler(quit_on_close);
    pause_menu_hook = pause_menu;
    start_frame_pacing();
    show_grid();
    show_grid();
    create_score_panel();
    show_progress(makecol(0, 255, 0));
    if (music_playing) start_music();
    show_progress(makecol(0, 255, 255));
    load_user_settings();
    show_progress(makecol(255, 255, 0));
    large_font = load_game_font(LARGE_FONT_PX);
    show_progress(makecol(255, 0, 255));
    small_font = load_game_font(SMALL_FONT_PX);
    show_progress(makecol(0, 0, 255));
    load_sounds(sound_table, NUM_SOUNDS);
    show_progress(makecol(255, 0, 0));
    load_sprites(sprite_table, NUM_SPRITES);
    // The screens' pictures too, so a missing or damaged one ends start-up
    // with its name instead of the first screen that shows it.
    load_screen_images();
    show_progress(makecol(128, 255, 64));
    install_fps_timer();
}
