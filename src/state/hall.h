// The hall of fame: the ten best games, each with its score, the level it
// reached and the player's three initials. The shell reads it from the
// settings file and writes it back; the screens show it.
#pragma once

constexpr int HALL_SIZE = 10;      // games kept
constexpr int INITIALS_LEN = 3;    // letters of a player's initials

// One game in the hall.
struct HallEntry {
    int score;                       // the score at game over
    int level;                       // 1-based level the game reached (1..21)
    char initials[INITIALS_LEN + 1]; // three capital letters and the terminator
};

// The table, best first; entries past `count` are unused.
struct HallTable {
    int count;                      // entries in use, 0..HALL_SIZE
    HallEntry entries[HALL_SIZE];   // best score first; a tie keeps the older first
};

extern HallTable hall;  // the hall as last read from or written to the settings

// Where a game with `score` would enter the table (0 = top), or -1 when it
// would not: the table is full and the score does not beat its last entry.
// A score equal to an entry goes below it. Called at game over.
int hall_place(const HallTable &table, int score);

// Puts an entry in at its place, the last one dropping out of a full table;
// returns the place or -1 when it does not enter. Called at game over.
int hall_insert(HallTable &table, const HallEntry &entry);
