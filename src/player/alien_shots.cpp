// The aliens' shots: straight shots, homing shots that turn toward the ship
// and splitting shots that burst into three straight fragments near it.
#include "player/alien_shots.h"

#include <cstdlib>

#include "alien/level_table.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "player/ship.h"
#include "player/world.h"
#include "state/game_random.h"

Shot alien_shots[MAX_ALIEN_SHOTS];

namespace {

constexpr Fixed HOMING_TURN = 0x20000;     // 2 angle units per frame
constexpr int HOMING_SPEED = 4;            // pixels per frame
constexpr int FRAGMENTS = 3;               // a splitting shot bursts into three
constexpr Fixed FRAGMENT_JITTER = 0x20000; // each fragment's speed changes by -1.0 .. +1.0
constexpr int SHOT_FRAMES = 10;            // animation frames of a shot
constexpr int TRAIL_FRAME_OFFSET = 4;      // homing and splitting shots use frames 4..13
constexpr int SHOT_BOX_OFFSET = 2, SHOT_BOX_SIZE = 3;

// Turns a homing shot toward the ship's corner and flies it at 4 pixels.
void steer_homing(Shot &s) {
    steer_toward(s, ship.x, ship.y, HOMING_TURN);
    s.xspeed = HOMING_SPEED * fixcos(s.angle);
    s.yspeed = HOMING_SPEED * fixsin(s.angle);
    s.x += s.xspeed;
    s.y += s.yspeed;
}

// Near the ship a splitting shot is used up and leaves up to three straight
// fragments in free slots other than its own.
void split_near_ship(int slot) {
    Shot &s = alien_shots[slot];
    const Fixed half_range = current_spec().fire_range / 2;
    if (abs(s.x - ship.x) >= half_range || abs(s.y - ship.y) >= half_range) return;
    int made = 0;
    for (int j = 0; j < MAX_ALIEN_SHOTS && made < FRAGMENTS; ++j) {
        Shot &f = alien_shots[j];
        if (j == slot || f.life > 0) continue;
        f.x = s.x;
        f.y = s.y;
        f.xspeed = s.xspeed + game_random() % FRAGMENT_JITTER - FRAGMENT_JITTER / 2;
        f.yspeed = s.yspeed + game_random() % FRAGMENT_JITTER - FRAGMENT_JITTER / 2;
        f.life = current_spec().shot_life;
        f.kind = ALIENSHOT_STRAIGHT;
        s.life = 0;
        ++made;
    }
}

// Moves one shot by its kind; an unknown kind stands still.
void move_shot(int slot) {
    Shot &s = alien_shots[slot];
    switch (s.kind) {
    case ALIENSHOT_HOMING:
        steer_homing(s);
        break;
    case ALIENSHOT_SPLITTING:
        s.x += s.xspeed;
        s.y += s.yspeed;
        split_near_ship(slot);
        break;
    case ALIENSHOT_STRAIGHT:
        s.x += s.xspeed;
        s.y += s.yspeed;
        break;
    default:
        break;
    }
}

// Whether the shot's 3 x 3 box touches the ship's hit box.
bool touches_ship(const Shot &s) {
    return box_touches_ship(s.x + to_fixed(SHOT_BOX_OFFSET), s.y + to_fixed(SHOT_BOX_OFFSET),
                            to_fixed(SHOT_BOX_SIZE), to_fixed(SHOT_BOX_SIZE));
}

// Draws a shot on screen: a plain sprite, or a trail and sprite for the
// homing and splitting kinds.
void draw_shot(BITMAP *page, const Shot &s, int cam_x, int cam_y) {
    const int sx = to_screen(s.x, cam_x);
    const int sy = to_screen(s.y, cam_y);
    if (!is_visible(VIS_SCREEN, sx, sy)) return;
    if (s.kind == ALIENSHOT_STRAIGHT) {
        draw_frame(page, SPR_ALIENSHOT, sx, sy, s.frame);
        return;
    }
    line(page, sx + 1, sy + 1, sx - (s.xspeed >> 15) + 1, sy - (s.yspeed >> 15) + 1,
         SHOT_COLOURS[(sx + sy) % 3]);
    draw_frame(page, SPR_ALIENSHOT, sx, sy, s.frame + TRAIL_FRAME_OFFSET);
}

} // namespace

// One frame of every alien shot; the first shot to reach the flying ship hits
// it and ends the frame's shots.
void update_alien_shots(BITMAP *page, int cam_x, int cam_y) {
    for (int i = 0; i < MAX_ALIEN_SHOTS; ++i) {
        Shot &s = alien_shots[i];
        if (s.life <= 0) continue;
        --s.life;
        s.frame = (s.frame + 1) % SHOT_FRAMES;
        move_shot(i);
        if (ship.state != SHIP_FLYING) continue;
        if (touches_ship(s)) {
            play_sfx(SND_EXPLODE, pan_from_screen_x(to_screen(ship.x, cam_x)), 800);
            hit_ship();
            s.life = 0;
            return;
        }
        draw_shot(page, s, cam_x, cam_y);
    }
}
