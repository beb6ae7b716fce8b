// The initials screen: the editor's rules, the keyboard's letters and the
// screen drawn over the hall of fame's picture.
#include "ui/initials.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "audio/sfx.h"
#include "display/assets.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/buttons.h"
#include "ui/hall_screen.h"
#include "ui/screen_art.h"

namespace {

constexpr int LETTER_BOX_W = 24, LETTER_BOX_H = 22;  // one letter's box
constexpr int LETTER_GAP = 10;                       // between the boxes
constexpr int LETTERS_Y = 130;                       // top of the boxes
constexpr int CURSOR_BLINK_PASSES = 16;              // half a blink of the cursor's box
constexpr int LETTER_SOUND_FREQ = 1600;

// A button's bit in the physical button set.
constexpr uint32_t bit(Button b) { return uint32_t{1} << button_index(b); }

// The buttons by what they do here.
constexpr uint32_t KEEP_ALL = bit(Button::START);     // keeps the initials
constexpr uint32_t KEEP_LETTER = bit(Button::KEY_X);  // bottom face button: keeps the letter, moves on
constexpr uint32_t STEP_BACK = bit(Button::KEY_B);    // right face button: steps back
constexpr uint32_t DIRECTIONS =
    bit(Button::JOY_UP) | bit(Button::JOY_DN) | bit(Button::JOY_L) | bit(Button::JOY_R);
// The buttons a desktop key that types a letter may also be: every one but
// the d-pad (the arrow keys) and START (Enter).
constexpr uint32_t LETTER_KEY_BUTTONS = ~(DIRECTIONS | KEEP_ALL);

const InitialsEditor *open_editor = nullptr;  // the screen's editor while it is shown
bool held_at_open[KEY_MAX];  // keys down when the screen opened and not let go since

// A letter stepped by `delta` within A..Z, wrapping round both ways.
char step_letter(char c, int delta) {
    const int i = (c - 'A' + delta + 26) % 26;
    return static_cast<char>('A' + i);
}

// The cursor's letter becomes `c`, chosen by the player.
void choose(InitialsEditor &ed, char c) {
    ed.letters[ed.cursor] = c;
    ed.chosen[ed.cursor] = true;
}

// The cursor's letter back to unset.
void unset(InitialsEditor &ed) {
    ed.letters[ed.cursor] = UNSET_LETTER;
    ed.chosen[ed.cursor] = false;
}

// What one direction does: up and down step the letter, left and right move
// the cursor. Up wins over down, down over left, left over right. Called by
// initials_buttons on a press and on each repeat.
void step(InitialsEditor &ed, uint32_t directions) {
    if (directions & bit(Button::JOY_UP)) {
        choose(ed, step_letter(ed.letters[ed.cursor], 1));
    } else if (directions & bit(Button::JOY_DN)) {
        choose(ed, step_letter(ed.letters[ed.cursor], -1));
    } else if (directions & bit(Button::JOY_L)) {
        if (ed.cursor > 0) ed.cursor--;
    } else if (ed.cursor < INITIALS_LEN - 1) {
        ed.cursor++;
    }
}

// Whether any letter key of the keyboard is down: its letter comes through
// the keyboard buffer, so the button it also is must not act. Called per pass.
bool letter_key_held() {
    for (int k = KEY_A; k <= KEY_Z; k++) {
        if (key[k]) return true;
    }
    return false;
}

// The keys the keyboard buffer has handed over since the last pass: letters
// type, Backspace steps back. A key held since the screen opened (fire held
// as the last ship died) repeats on its own; it types nothing until let go
// and pressed again. Enter is not read here: it is the START button, which
// Alt+Enter (full screen) never is. Called once per pass.
void take_typed_keys(InitialsEditor &ed) {
    while (keypressed()) {
        const int k = readkey();
        const int scancode = k >> 8;
        if (scancode > 0 && scancode < KEY_MAX && held_at_open[scancode]) continue;
        if (scancode == KEY_BACKSPACE) {
            initials_back(ed);
        } else {
            initials_type(ed, k & 0xff);
        }
    }
    for (int s = 0; s < KEY_MAX; s++) held_at_open[s] = held_at_open[s] && key[s];
}

// The three boxes, the cursor's one lit (blinking); a letter not chosen yet
// is dim, so Backspace is seen to clear.
void draw_letters(BITMAP *page, const InitialsEditor &ed, int pass) {
    const int total = 3 * LETTER_BOX_W + 2 * LETTER_GAP;
    for (int i = 0; i < INITIALS_LEN; i++) {
        const int x = (SCREEN_W_PX - total) / 2 + i * (LETTER_BOX_W + LETTER_GAP);
        const bool lit = i == ed.cursor && (pass / CURSOR_BLINK_PASSES) % 2 == 0;
        rectfill(page, x, LETTERS_Y, x + LETTER_BOX_W - 1, LETTERS_Y + LETTER_BOX_H - 1,
                 lit ? makecol(160, 40, 40) : makecol(20, 28, 60));
        rect(page, x - 1, LETTERS_Y - 1, x + LETTER_BOX_W, LETTERS_Y + LETTER_BOX_H,
             i == ed.cursor ? makecol(255, 220, 90) : makecol(70, 110, 190));
        const int ink = ed.chosen[i] ? makecol(255, 255, 255) : makecol(100, 115, 150);
        textprintf_centre_ex(page, large_font, x + LETTER_BOX_W / 2, LETTERS_Y + 3, ink, -1,
                             "%c", ed.letters[i]);
    }
}

// The whole screen for one pass: picture, chrome band, words, score, boxes.
void draw_initials_screen(const InitialsEditor &ed, int final_score, int place, int pass) {
    BITMAP *page = draw_page();
    draw_hall_backdrop(page, pass);
    const int white = makecol(255, 255, 255), gold = makecol(255, 210, 90);
    textout_centre_ex(page, large_font, "GAME OVER", 160, 58, makecol(255, 80, 80), -1);
    textprintf_centre_ex(page, large_font, 160, 78, white, -1, "FINAL SCORE %d", final_score);
    textprintf_centre_ex(page, large_font, 160, 98, gold, -1, "YOU ARE NUMBER %d", place + 1);
    textout_centre_ex(page, large_font, "ENTER YOUR INITIALS", 160, 112, white, -1);
    draw_letters(page, ed, pass);
    textout_centre_ex(page, large_font, "TYPE OR UP/DOWN  LEFT/RIGHT  ENTER", 160, 170,
                      makecol(170, 190, 230), -1);
    // The picture's own help line is the hall page's, not what keys do here.
    cover_hall_help(page);
}

} // namespace

void start_initials(InitialsEditor &ed) {
    snprintf(ed.letters, sizeof ed.letters, "%s", INITIALS_START);
    for (bool &c : ed.chosen) c = false;
    ed.cursor = 0;
    ed.ignored = ~uint32_t{0};  // whatever the first pass finds held
    ed.counted = 0;
    ed.repeat_wait = 0;
    ed.done = false;
}

void initials_buttons(InitialsEditor &ed, uint32_t buttons, bool typing) {
    ed.ignored &= buttons;  // let go: the next press counts
    if (typing) ed.ignored |= buttons & LETTER_KEY_BUTTONS;
    const uint32_t counted = buttons & ~ed.ignored;
    const uint32_t fresh = counted & ~ed.counted;
    ed.counted = counted;
    if (fresh & KEEP_ALL) {
        ed.done = true;
    } else if (fresh & KEEP_LETTER) {
        choose(ed, ed.letters[ed.cursor]);
        if (ed.cursor == INITIALS_LEN - 1) {
            ed.done = true;
        } else {
            ed.cursor++;
        }
    } else if (fresh & STEP_BACK) {
        initials_back(ed);
    }
    const uint32_t directions = counted & DIRECTIONS;
    if (directions == 0 || ed.done) {
        ed.repeat_wait = 0;
    } else if (fresh & DIRECTIONS) {
        // A new press acts at once; held, it waits before it repeats, so a
        // tap is one step however long the finger stays.
        step(ed, fresh & DIRECTIONS);
        ed.repeat_wait = INITIALS_REPEAT_DELAY_PASSES;
    } else if (--ed.repeat_wait <= 0) {
        step(ed, directions);
        ed.repeat_wait = INITIALS_REPEAT_PASSES;
    }
}

void initials_type(InitialsEditor &ed, int character) {
    if (character > 0xff || !isalpha(character)) return;
    choose(ed, static_cast<char>(toupper(character)));
    if (ed.cursor < INITIALS_LEN - 1) ed.cursor++;
}

void initials_back(InitialsEditor &ed) {
    // After the last letter is typed the cursor stays on it: that letter is
    // the one to clear first.
    if (!ed.chosen[ed.cursor] && ed.cursor > 0) ed.cursor--;
    unset(ed);
}

void initials_screen(int final_score, int place, char (&out)[INITIALS_LEN + 1]) {
    load_screen_images();
    InitialsEditor ed;
    start_initials(ed);
    open_editor = &ed;
    clear_keybuf();
    for (int s = 0; s < KEY_MAX; s++) held_at_open[s] = key[s] != 0;
    for (int pass = 0; !ed.done; pass++) {
        char before[sizeof ed.letters];
        memcpy(before, ed.letters, sizeof before);
        take_typed_keys(ed);
        // A letter key looked at on both sides of the read: one pressed or
        // let go while the buttons are read still keeps its button quiet.
        const bool typing_before = letter_key_held();
        const uint32_t buttons = read_physical_buttons();
        initials_buttons(ed, buttons, typing_before || letter_key_held());
        if (memcmp(before, ed.letters, sizeof before) != 0)  // a letter changed, not the cursor
            play_sfx(SND_REBOUND_3, PAN_CENTRE, LETTER_SOUND_FREQ);
        draw_initials_screen(ed, final_score, place, pass);
        wait_for_retrace();
        flip_page();
    }
    open_editor = nullptr;
    snprintf(out, sizeof out, "%s", ed.letters);
    fade_out(shown_page(), 16);
}

bool initials_so_far(char (&out)[INITIALS_LEN + 1]) {
    if (!open_editor) return false;
    snprintf(out, sizeof out, "%s", open_editor->letters);
    return true;
}
