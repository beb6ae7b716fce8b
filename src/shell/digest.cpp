// The state digest: FNV-1a, one 32-bit value per step, over every value the
// rules of play keep between frames. A step is a bijection of the digest, so
// a change to any one value always changes the result.
#include "shell/digest.h"

#include <cstring>
#include <iterator>
#include <type_traits>

#include "alien/alien.h"
#include "alien/landers.h"
#include "alien/waves.h"
#include "player/alien_shots.h"
#include "player/explosion.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/game.h"

namespace {

constexpr StateDigest FNV_OFFSET = 2166136261u;
constexpr StateDigest FNV_PRIME = 16777619u;

// A record digested as its run of 32-bit fields; a field of another size or
// padding between fields would make the digest read bytes no rule wrote, so
// such a record does not compile here.
template <typename Record>
StateDigest digest_records(StateDigest h, const Record *records, int count) {
    static_assert(std::has_unique_object_representations_v<Record>,
                  "a digested record must have no padding");
    static_assert(sizeof(Record) % sizeof(int32_t) == 0 && alignof(Record) >= alignof(int32_t),
                  "a digested record must be made of 32-bit fields");
    int32_t word;
    const unsigned char *bytes = reinterpret_cast<const unsigned char *>(records);
    const size_t words = sizeof(Record) / sizeof(int32_t) * static_cast<size_t>(count);
    for (size_t i = 0; i < words; i++) {
        memcpy(&word, bytes + i * sizeof word, sizeof word);
        h = digest_values(h, &word, 1);
    }
    return h;
}

} // namespace

StateDigest digest_values(StateDigest h, const int32_t *values, int count) {
    for (int i = 0; i < count; i++) h = (h ^ static_cast<uint32_t>(values[i])) * FNV_PRIME;
    return h;
}

// Every counter the rules of play keep between frames, in digest order.
int *const PLAY_COUNTERS[] = {
    &current_level,          // the level in play
    &lives,                  // ships left
    &smart_bombs,            // Organic Blasts left
    &score,                  // the score
    &next_ship_score,        // next extra ship's threshold
    &next_smart_score,       // next smart bomb's threshold
    &restock_humanoids,      // the next level start restocks
    &aliens_enabled,         // -N
    &survival_wave,          // a survival wave is in play
    &in_space,               // the planet is lost
    &level_complete,         // this frame completed the level
    &live_humanoids,         // humanoids counted this frame
    &live_aliens,            // aliens counted this frame
    &waves_done,             // further waves started
    &boss_created,           // the boss of this level start is made
    &survival_start_score,   // score when the survival wave began
    &shield_energy,          // the ship's shield reserve
    &shield_timer,           // shield frames left
    &hyperspace_request,     // a jump asked for this frame
    &hyperspace_cooldown,    // frames until the next jump
    &hyperspace_countdown,   // frames left in hyperspace
    &thrust_timer,           // engine sound and flame
    &fire_cooldown,          // frames until the next burst
    &select_delay,           // frames until the weapon may change
    &blast_counter,          // Organic Blast frames left
    &weapon,                 // current weapon
    &fire_sound_timer,       // frames until the firing sound may play
    &fire_gate,              // this frame's alien firing threshold
    &baiter_timer,           // frames until the next baiter
    &camera_x,               // the camera follows the ship
    &camera_y,               // ... both ways
};
static_assert(std::size(PLAY_COUNTERS) == NUM_PLAY_COUNTERS, "a row for every counter");

StateDigest state_digest() {
    int32_t counters[NUM_PLAY_COUNTERS + 1];
    for (int i = 0; i < NUM_PLAY_COUNTERS; i++) counters[i] = *PLAY_COUNTERS[i];
    counters[NUM_PLAY_COUNTERS] = particles_started ? 1 : 0;  // the explosion's burst is set up
    StateDigest h = digest_values(FNV_OFFSET, counters, sizeof counters / sizeof counters[0]);
    h = digest_records(h, &ship, 1);
    h = digest_records(h, ship_shots, MAX_SHIP_SHOTS);
    h = digest_records(h, aliens, MAX_ALIENS);
    h = digest_records(h, warps, MAX_ALIENS);
    h = digest_records(h, alien_shots, MAX_ALIEN_SHOTS);
    h = digest_records(h, humanoids, NUM_HUMANOIDS);
    // The sparks exist only while the explosion runs; each burst sets them all afresh.
    if (particles_started) h = digest_records(h, particles, MAX_PARTICLES);
    return h;
}
