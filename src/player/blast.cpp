// The Organic Blast: twenty frames of static with a detonation in the middle
// that destroys the common aliens on screen and clears every alien shot.
#include "player/blast.h"

#include <cstdlib>

#include "alien/alien.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "player/alien_shots.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "state/game_random.h"
#include "state/game_state.h"

namespace {

constexpr int STATIC_BLOCKS = 32;      // 2 x 2 blocks of static per frame
constexpr int DETONATION_COUNT = 10;   // the blast goes off when the counter reaches this
constexpr int ALIEN_POINTS = 500;      // each alien destroyed, and each humanoid dropped
constexpr int POD_POINTS = 4000;       // each pod, when at least two are on screen
constexpr int POD_EXPLODE_FREQ = 1050; // 11 x 50 + 500

// The kinds the blast destroys, by state.
constexpr bool BLASTABLE[NUM_ALIEN_STATES] = {
    false, // INACTIVE
    false, // WARPING
    true,  // SEARCHING
    false, // SPOTTED
    true,  // DESCENDING
    true,  // ASCENDING
    true,  // ABDUCTING
    false, // AGGRESSIVE
    true,  // MUTATED
    true,  // BAITER
    false, // BIT
    false, // POD: only when two or more are on screen
    true,  // PODLET
    false, // BOSS
    false, // EXPLODING
    false, // DEAD
};
static_assert(sizeof(BLASTABLE) / sizeof(BLASTABLE[0]) == NUM_ALIEN_STATES);

// Whether the blast destroys an alien in this state (pods aside).
bool blastable(int state) {
    return state >= 0 && state < NUM_ALIEN_STATES && BLASTABLE[state];
}

// Whether the alien's top-left pixel is on screen.
bool on_screen(const Alien &a, int cam_x, int cam_y) {
    return is_visible(VIS_SCREEN, to_screen(a.x, cam_x), to_screen(a.y, cam_y));
}

// A lander caught by the blast while climbing with its humanoid or carrying
// it off lets it fall.
void drop_seized(Alien &a, int pan) {
    clear_bad_humanoid_index(a.seized, "detonate_blast", __LINE__);
    if (!holds_humanoid(a)) return;
    release_humanoid(a);
    play_sfx(SND_ALIEN4, pan, 500);
    add_score(ALIEN_POINTS);
}

} // namespace

// One frame of static; the tenth frame detonates. Called by update_ship.
void run_blast(BITMAP *page, int cam_x, int cam_y) {
    for (int i = 0; i < STATIC_BLOCKS; ++i) {
        const int px = game_random() % 320;
        const int py = game_random() % 240;
        putpixel(page, px, py, game_random() % 65536);
        putpixel(page, px + 1, py, game_random() % 65536);
        putpixel(page, px, py + 1, game_random() % 65536);
        putpixel(page, px + 1, py + 1, game_random() % 65536);
    }
    --blast_counter;
    if (blast_counter == DETONATION_COUNT) detonate_blast(cam_x, cam_y);
}

// Destroys the common aliens on screen (and the pods, when two or more are
// there), frees every alien shot and uses up one smart bomb.
void detonate_blast(int cam_x, int cam_y) {
    int pods = 0;
    for (int i = 0; i < MAX_ALIENS; ++i) {
        Alien &a = aliens[i];
        const bool visible = on_screen(a, cam_x, cam_y);
        const int pan = pan_from_screen_x(to_screen(a.x, cam_x));
        if (blastable(a.state) && visible) {
            play_sfx(SND_ALIEN_EXPLODE, pan, a.state * 50 + 800);
            drop_seized(a, pan);
            explode_alien(a, a.xspeed >> 15, (-a.xspeed) >> 15, a.yspeed >> 15,
                          (-a.yspeed) >> 15);
            add_score(ALIEN_POINTS);
        } else if (a.state == POD && visible) {
            ++pods;
        }
        alien_shots[i].life = 0;
    }
    if (pods > 1) {
        for (Alien &a : aliens) {
            if (a.state != POD || !on_screen(a, cam_x, cam_y)) continue;
            play_sfx(SND_ALIEN_EXPLODE, pan_from_screen_x(to_screen(a.x, cam_x)), POD_EXPLODE_FREQ);
            explode_alien(a, 1, -1, 1, -1);
            add_score(POD_POINTS);
        }
    }
    --smart_bombs;
}
