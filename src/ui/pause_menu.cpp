// The pause menu: a panel over the frozen picture with two volume bars, the
// control setup and saving of the user settings.
#include "ui/pause_menu.h"

#include <cstring>

#include "audio/music.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "display/pages.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/settings_file.h"
#include "state/game_state.h"
#include "ui/control_setup.h"

int menu_row = 0;
int settings_dirty = 0;

namespace {

constexpr long PASS_SLEEP_US = 50000;    // one pass every 50 ms or so
constexpr long LEAVE_SLEEP_US = 100000;  // a moment before play resumes
constexpr long STEP_SLEEP_US = 1000;
constexpr int VOLUME_STEP = 2;
constexpr int REPEAT_AFTER_PASSES = 6;  // up or down held this long (about 0.4 s) moves again...
constexpr int REPEAT_EVERY_PASSES = 2;  // ... and again every other pass
constexpr int TEST_PAN_LEFT = 10;
constexpr int TEST_PAN_RIGHT = 245;
constexpr int ROW_X = 90;
constexpr int ROW_TOP = 92;       // top of row 0's highlight
constexpr int ROW_PITCH = 20;     // rows are 20 pixels apart
constexpr int BAR_X = 180;

// A row's text and the colour it is written in.
struct RowLabel {
    const char *text;
    int y;
};
// Indexed by MenuRow; the save row's text depends on settings_dirty.
constexpr RowLabel ROW_LABELS[] = {
    {"Effects Volume", 92},  // ROW_EFFECTS
    {"Music Volume", 112},   // ROW_MUSIC
    {"Control Setup", 132},  // ROW_CONTROLS
    {"Save Settings", 152},  // ROW_SAVE: "Save Disabled" while nothing changed
};
static_assert(sizeof(ROW_LABELS) / sizeof(ROW_LABELS[0]) == NUM_MENU_ROWS);

// A volume bar: the filled part (half the setting) inside a white frame.
void draw_volume_bar(BITMAP *page, int top, int volume, int fill) {
    rectfill(page, BAR_X, top, BAR_X + volume / 2, top + 7, fill);
    rect(page, BAR_X, top, BAR_X + 50, top + 7, makecol(255, 255, 255));
}

// The panel, the title, the highlight, the rows and the two bars.
void draw_menu(BITMAP *page, const MenuVisit &visit) {
    const int white = makecol(255, 255, 255), black = makecol(0, 0, 0);
    rectfill(page, 80, 69, 240, 172, makecol(64, 92, 92));
    rect(page, 79, 68, 241, 173, black);
    rect(page, 78, 67, 242, 174, white);
    textprintf_centre_ex(page, large_font, 160, 72, black, -1, "PAUSED");
    textprintf_centre_ex(page, large_font, 160, 72, white, -1, "PAUSED");
    const int top = ROW_TOP + ROW_PITCH * menu_row;
    rectfill(page, 80, top, 240, top + 16,
             visit.active ? makecol(255, 0, 0) : makecol(90, 128, 128));
    rect(page, 79, top, 241, top + 16, black);
    rect(page, 78, top, 242, top + 16, white);
    for (int r = 0; r < ROW_SAVE; r++)
        textprintf_ex(page, large_font, ROW_X, ROW_LABELS[r].y, white, -1, "%s", ROW_LABELS[r].text);
    if (settings_dirty)
        textprintf_ex(page, large_font, ROW_X, ROW_LABELS[ROW_SAVE].y, white, -1, "%s",
                      ROW_LABELS[ROW_SAVE].text);
    else
        textprintf_ex(page, large_font, ROW_X, ROW_LABELS[ROW_SAVE].y, makecol(128, 128, 128), -1,
                      "Save Disabled");
    draw_volume_bar(page, 97, effects_volume, makecol(192, 192, 255));
    draw_volume_bar(page, 117, music_volume, makecol(192, 255, 192));
}

// Up, down and the engage toggle, each on its press; the first pressed
// wins. Up or down held on moves again after a pause, as a held key repeats.
void navigate(MenuVisit &visit, ActionBits held) {
    ActionBits flags = held & ~visit.held;
    const ActionBits moves = action_mask(ACTION_THRUST) | action_mask(ACTION_REVERSE);
    const ActionBits moving = held & visit.held & moves;
    visit.move_passes = moving ? visit.move_passes + 1 : 0;
    if (visit.move_passes >= REPEAT_AFTER_PASSES && (visit.move_passes - REPEAT_AFTER_PASSES) % REPEAT_EVERY_PASSES == 0)
        flags |= moving;
    visit.held = held;
    if (flags & action_mask(ACTION_THRUST)) {
        if (menu_row > 0) menu_row--;
        visit.active = 0;
    } else if (flags & action_mask(ACTION_REVERSE)) {
        visit.active = 0;
        if (menu_row < NUM_MENU_ROWS - 1) menu_row++;
    } else if (flags & action_mask(ACTION_MENU)) {
        visit.active = !visit.active;
    }
}

// Left and right step the effects volume, each with a test sound on its side.
void effects_row(MenuVisit &visit, ActionBits flags) {
    if ((flags & action_mask(ACTION_ROTATE_NEG)) && effects_volume > 1) {
        effects_volume -= VOLUME_STEP;
        play_sfx_at(SND_SHIP_FIRE, effects_volume, TEST_PAN_LEFT, 1000);
        settings_dirty = 1;
    }
    if ((flags & action_mask(ACTION_ROTATE_POS)) && effects_volume < 99) {
        effects_volume += VOLUME_STEP;
        play_sfx_at(SND_SHIP_FIRE, effects_volume, TEST_PAN_RIGHT, 1000);
        settings_dirty = 1;
    }
    screen_sleep_us(STEP_SLEEP_US);
    visit.active = 1;
}

// Left and right step the music volume; at 0 the music stops, and above 0 it
// comes back on the next pass.
void music_row(MenuVisit &visit, ActionBits flags) {
    if (music_volume > 0) music_on();
    if ((flags & action_mask(ACTION_ROTATE_NEG)) && music_volume > 1) {
        music_volume -= VOLUME_STEP;
        settings_dirty = 1;
    }
    if ((flags & action_mask(ACTION_ROTATE_POS)) && music_volume < 99) {
        music_volume += VOLUME_STEP;
        settings_dirty = 1;
    }
    apply_music_volume();
    if (music_volume <= 0) music_off();
    visit.active = 1;
}

// Writes only the user keys that differ from what is stored or from the
// visit's start, and saves the file at once so a closed window keeps them. A
// save that failed (said on standard error) leaves the row at "Save
// Settings", so the player can try again.
void save_changed_settings(MenuVisit &visit) {
    flip_page();  // the red highlight is seen while saving
    const char *stored = get_config_string("user", "control", DEFAULT_CONTROL);
    if (stored == nullptr || strcmp(stored, control_string) != 0)
        set_config_string("user", "control", control_string);
    yield_processor();
    if (effects_volume != visit.entry_effects) set_config_int("user", "sfx", effects_volume);
    yield_processor();
    if (music_volume != visit.entry_music) set_config_int("user", "mus", music_volume);
    yield_processor();
    visit.active = 0;
    if (!::save_settings()) return;
    settings_dirty = 0;
    menu_row = ROW_EFFECTS;
}

} // namespace

bool pause_pass(MenuVisit &visit) {
    screen_sleep_us(PASS_SLEEP_US);
    draw_menu(draw_page(), visit);
    const ActionBits flags = read_actions();
    yield_processor();
    navigate(visit, flags);
    switch (menu_row) {
    case ROW_EFFECTS:
        effects_row(visit, flags);
        break;
    case ROW_MUSIC:
        music_row(visit, flags);
        break;
    case ROW_CONTROLS:
        if (visit.active) {
            control_setup_screen(ROW_CONTROLS);
            settings_dirty = 1;
            visit.active = 0;
        }
        break;
    default:
        if (settings_dirty && visit.active) save_changed_settings(visit);
        break;
    }
    sample_volume = sample_volume_for(effects_volume);
    flip_page();
    if (flags & action_mask(ACTION_START)) {
        screen_sleep_us(LEAVE_SLEEP_US);
        return true;
    }
    return false;
}

void pause_menu() {
    MenuVisit visit = {0, effects_volume, music_volume, ~ActionBits{0}, 0};
    share_draw_page();
    while (!pause_pass(visit)) {
    }
}
