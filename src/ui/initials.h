// The initials screen: a game that enters the hall of fame asks for the
// player's three initials. On the d-pad (or the arrow keys) up and down change
// the letter under the cursor (Z wraps to A and A to Z), left and right move
// between the three. On a pad, as on arcade cabinets and consoles, the bottom
// face button keeps the letter and moves on (on the last one it keeps them
// all), the right one steps back, START keeps them all. On a keyboard every
// letter key types its letter (also those that are buttons elsewhere),
// Backspace steps back and Enter keeps them all. A step back clears the
// letter it steps over; a letter never chosen is drawn dim and kept as A.
// The buttons are read as they are on the pad, not through the player's
// control mapping: the screen's help names them so, and fire may be mapped
// onto any of them.
#pragma once

#include <cstdint>

#include "platform/input.h"
#include "state/hall.h"

constexpr int INITIALS_REPEAT_DELAY_PASSES = 18;  // a held direction's first repeat: about 300 ms
constexpr int INITIALS_REPEAT_PASSES = 8;  // passes between two steps of a held direction after that
constexpr const char *INITIALS_START = "AAA";  // the letters shown when the screen opens
constexpr char UNSET_LETTER = 'A';  // what a letter not chosen is shown (dim) and kept as

// The editor's state: three letters, which of them the player chose, the
// cursor and the buttons held.
struct InitialsEditor {
    char letters[INITIALS_LEN + 1];  // the three letters, an unset one as UNSET_LETTER
    bool chosen[INITIALS_LEN];       // typed, stepped or kept by the player (drawn bright)
    int cursor;                      // 0..2: the letter that changes
    uint32_t ignored;                // buttons held when the screen opened or while a letter
                                     // key was down: they count once let go and pressed again
    uint32_t counted;                // buttons that counted on the last pass
    int repeat_wait;                 // passes until a held direction steps again
    bool done;                       // confirmed
};

// A fresh editor: INITIALS_START, none chosen, cursor on the first letter,
// every button held now ignored until let go. Called when the screen opens.
void start_initials(InitialsEditor &ed);

// One pass's physical buttons (bits in Button order): a fresh START keeps the
// initials, a fresh bottom face button keeps the letter and moves on, a fresh
// right one steps back (as Backspace does), a direction steps the letter
// (wrapping) or moves the cursor (staying within the three), repeating when
// held. `typing` says a letter key of the keyboard is down: the buttons that
// keys also are (all but the d-pad and START) belong to its letter then.
// Called once per pass by the screen, and by tests.
void initials_buttons(InitialsEditor &ed, uint32_t buttons, bool typing);

// A letter typed on the keyboard (any case): it takes the cursor's place and
// the cursor moves on (staying on the last). Other characters do nothing.
// Called for every key the keyboard buffer hands over.
void initials_type(InitialsEditor &ed, int character);

// A step back: the cursor's letter, if chosen, is cleared; else the cursor
// moves back one and clears the letter there. Called for Backspace and the
// pad's right face button.
void initials_back(InitialsEditor &ed);

// Shows the screen until the player confirms and copies the initials into
// `out`: the final score, the place in the hall (0-based), the editor. Called
// by the game over sequence when the score enters the hall.
void initials_screen(int final_score, int place, char (&out)[INITIALS_LEN + 1]);

// While the initials screen is open: copies the letters as they stand (the
// ones not set yet as shown, "A") into out and returns true; else false.
// Called by the shell's quit, so a closed window or a quit signal on this
// screen still keeps the player's place in the hall.
bool initials_so_far(char (&out)[INITIALS_LEN + 1]);
