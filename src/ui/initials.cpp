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
#include "ui/hall_screen.h"
#include "ui/screen_art.h"

namespace {

constexpr int LETTER_BOX_W = 24, LETTER_BOX_H = 22;  // one letter's box
constexpr int LETTER_GAP = 10;                       // between the boxes
constexpr int LETTERS_Y = 130;                       // top of the boxes
constexpr int CURSOR_BLINK_PASSES = 16;              // half a blink of the cursor's box
constexpr int HELP_STRIP_ROWS = 10;                  // the picture's help line at the bottom, and a row above
constexpr int LETTER_SOUND_FREQ = 1600;

const InitialsEditor *open_editor = nullptr;  // the screen's editor while it is shown

// A letter stepped by `delta` within A..Z, wrapping round both ways.
char step_letter(char c, int delta) {
    const int i = (c - 'A' + delta + 26) % 26;
    return static_cast<char>('A' + i);
}

// Whether any letter key of the keyboard is down: its letter comes through
// the keyboard buffer, so the button it also is must not act. Called per pass.
bool letter_key_held() {
    for (int k = KEY_A; k <= KEY_Z; k++) {
        if (key[k]) return true;
    }
    return false;
}

// The three boxes, the cursor's one lit (blinking).
void draw_letters(BITMAP *page, const InitialsEditor &ed, int pass) {
    const int total = 3 * LETTER_BOX_W + 2 * LETTER_GAP;
    for (int i = 0; i < INITIALS_LEN; i++) {
        const int x = (SCREEN_W_PX - total) / 2 + i * (LETTER_BOX_W + LETTER_GAP);
        const bool lit = i == ed.cursor && (pass / CURSOR_BLINK_PASSES) % 2 == 0;
        rectfill(page, x, LETTERS_Y, x + LETTER_BOX_W - 1, LETTERS_Y + LETTER_BOX_H - 1,
                 lit ? makecol(160, 40, 40) : makecol(20, 28, 60));
        rect(page, x - 1, LETTERS_Y - 1, x + LETTER_BOX_W, LETTERS_Y + LETTER_BOX_H,
             i == ed.cursor ? makecol(255, 220, 90) : makecol(70, 110, 190));
        textprintf_centre_ex(page, large_font, x + LETTER_BOX_W / 2, LETTERS_Y + 3,
                             makecol(255, 255, 255), -1, "%c", ed.letters[i]);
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
    textout_centre_ex(page, large_font, "UP/DOWN  LEFT/RIGHT  ENTER", 160, 170,
                      makecol(170, 190, 230), -1);
    // The hall's picture carries the hall page's own help line ("any other
    // key: title"), which is not what keys do here: covered by a plain strip.
    rectfill(page, 0, SCREEN_H_PX - HELP_STRIP_ROWS, SCREEN_W_PX - 1, SCREEN_H_PX - 1,
             makecol(8, 10, 20));
}

} // namespace

void start_initials(InitialsEditor &ed) {
    snprintf(ed.letters, sizeof ed.letters, "%s", INITIALS_START);
    ed.cursor = 0;
    ed.cooldown = 0;
    ed.released = false;
    ed.done = false;
}

void initials_buttons(InitialsEditor &ed, ActionBits flags) {
    if (!ed.released) {
        ed.released = flags == 0;  // the fire button held when the ship died must not confirm
        return;
    }
    if (flags == 0) {
        ed.cooldown = 0;  // a new press acts at once
        return;
    }
    if (ed.cooldown > 0) {
        ed.cooldown--;
        return;
    }
    ed.cooldown = INITIALS_REPEAT_PASSES;
    char &letter = ed.letters[ed.cursor];
    if (flags & (action_mask(ACTION_START) | action_mask(ACTION_FIRE))) {
        ed.done = true;
    } else if (flags & action_mask(ACTION_THRUST)) {
        letter = step_letter(letter, 1);
    } else if (flags & action_mask(ACTION_REVERSE)) {
        letter = step_letter(letter, -1);
    } else if (flags & action_mask(ACTION_ROTATE_NEG)) {
        if (ed.cursor > 0) ed.cursor--;
    } else if (flags & action_mask(ACTION_ROTATE_POS)) {
        if (ed.cursor < INITIALS_LEN - 1) ed.cursor++;
    }
}

void initials_type(InitialsEditor &ed, int character) {
    if (character > 0xff || !isalpha(character)) return;
    ed.letters[ed.cursor] = static_cast<char>(toupper(character));
    if (ed.cursor < INITIALS_LEN - 1) ed.cursor++;
}

void initials_screen(int final_score, int place, char (&out)[INITIALS_LEN + 1]) {
    load_screen_images();
    InitialsEditor ed;
    start_initials(ed);
    open_editor = &ed;
    clear_keybuf();
    for (int pass = 0; !ed.done; pass++) {
        while (keypressed()) {
            const int k = readkey();
            if (!ed.released) continue;  // keys of the game's last moments
            if ((k >> 8) == KEY_ENTER || (k >> 8) == KEY_ENTER_PAD) {
                ed.done = true;
            } else if ((k >> 8) == KEY_BACKSPACE) {
                if (ed.cursor > 0) ed.cursor--;
            } else {
                initials_type(ed, k & 0xff);
            }
        }
        const ActionBits flags = letter_key_held() ? 0 : read_actions();
        char before[sizeof ed.letters];
        memcpy(before, ed.letters, sizeof before);
        initials_buttons(ed, flags);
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
