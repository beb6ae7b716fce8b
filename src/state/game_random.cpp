// The game's own copy of the C library's default random number generator.
#include "state/game_random.h"

namespace {

constexpr int32_t PARK_MILLER_MODULUS = 2147483647;  // 2^31 - 1
constexpr int SEED_DISCARDS = 10 * RANDOM_DEGREE;    // draws thrown away after seeding

// One draw: the front tap takes the sum of both, the result is that sum less
// its lowest (least random) bit, and both taps step on round the table.
constexpr int draw(RandomState &g) {
    const uint32_t sum = static_cast<uint32_t>(g.table[g.front]) + static_cast<uint32_t>(g.table[g.rear]);
    g.table[g.front] = static_cast<int32_t>(sum);
    g.front = (g.front + 1) % RANDOM_DEGREE;
    g.rear = (g.rear + 1) % RANDOM_DEGREE;
    return static_cast<int>(sum >> 1);
}

// The generator seeded as the C library seeds it: a Park-Miller sequence
// fills the table, then ten rounds of it are drawn and thrown away.
constexpr RandomState seeded(uint32_t seed) {
    RandomState g = {};
    int32_t word = seed == 0 ? 1 : static_cast<int32_t>(seed);
    g.table[0] = word;
    for (int i = 1; i < RANDOM_DEGREE; i++) {
        const int32_t hi = word / 127773;
        const int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0) word += PARK_MILLER_MODULUS;
        g.table[i] = word;
    }
    g.front = RANDOM_SEPARATION;
    g.rear = 0;
    for (int i = 0; i < SEED_DISCARDS; i++) draw(g);
    return g;
}

constexpr RandomState FRESH = seeded(1);

// The first numbers an unseeded C library gives: replays depend on them.
constexpr bool starts_as_the_library_does() {
    RandomState g = FRESH;
    return draw(g) == 1804289383 && draw(g) == 846930886 && draw(g) == 1681692777;
}
static_assert(starts_as_the_library_does());

RandomState generator = FRESH;  // the game's, from the program's start

} // namespace

int game_random() { return draw(generator); }

RandomState game_random_state() { return generator; }

void set_game_random_state(const RandomState &state) { generator = state; }

RandomState fresh_random_state() { return FRESH; }
