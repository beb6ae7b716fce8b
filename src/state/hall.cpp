// The hall of fame's order: best score first, the older entry first on a tie.
#include "state/hall.h"

HallTable hall = {};

int hall_place(const HallTable &table, int score) {
    for (int i = 0; i < table.count; i++) {
        if (score > table.entries[i].score) return i;
    }
    return table.count < HALL_SIZE ? table.count : -1;
}

int hall_insert(HallTable &table, const HallEntry &entry) {
    const int place = hall_place(table, entry.score);
    if (place < 0) return -1;
    const int last = table.count < HALL_SIZE ? table.count : HALL_SIZE - 1;
    for (int i = last; i > place; i--) table.entries[i] = table.entries[i - 1];
    table.entries[place] = entry;
    if (table.count < HALL_SIZE) table.count++;
    return place;
}
