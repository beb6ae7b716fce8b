// The initials screen: a game that enters the hall of fame asks for the
// player's three initials. Up and down change the letter under the cursor
// (Z wraps to A and A to Z), left and right move between the three, fire or
// START keeps them; on a keyboard every letter key types its letter (also
// those that are buttons in play) and Enter keeps them.
#pragma once

#include "platform/input.h"
#include "state/hall.h"

constexpr int INITIALS_REPEAT_PASSES = 8;  // passes between two steps of a held button
constexpr const char *INITIALS_START = "AAA";  // the letters shown when the screen opens

// The editor's state: three letters, the cursor and the pacing of held buttons.
struct InitialsEditor {
    char letters[INITIALS_LEN + 1];  // the three letters, "AAA" at first
    int cursor;                      // 0..2: the letter that changes
    int cooldown;                    // passes until a held button steps again
    bool released;                   // every button has been let go since the screen opened
    bool done;                       // confirmed
};

// A fresh editor: INITIALS_START, cursor on the first letter, nothing held yet.
// Called when the screen opens.
void start_initials(InitialsEditor &ed);

// One pass's buttons: a step up or down of the letter (wrapping), a move of
// the cursor (staying within the three), or the confirmation. Buttons held
// since the screen opened count only once let go. Called once per pass.
void initials_buttons(InitialsEditor &ed, ActionBits flags);

// A letter typed on the keyboard (any case): it takes the cursor's place and
// the cursor moves on (staying on the last). Other characters do nothing.
// Called for every key the keyboard buffer hands over.
void initials_type(InitialsEditor &ed, int character);

// Shows the screen until the player confirms and copies the initials into
// `out`: the final score, the place in the hall (0-based), the editor. Called
// by the game over sequence when the score enters the hall.
void initials_screen(int final_score, int place, char (&out)[INITIALS_LEN + 1]);

// While the initials screen is open: copies the letters as they stand (the
// ones not set yet as shown, "A") into out and returns true; else false.
// Called by the shell's quit, so a closed window or a quit signal on this
// screen still keeps the player's place in the hall.
bool initials_so_far(char (&out)[INITIALS_LEN + 1]);
