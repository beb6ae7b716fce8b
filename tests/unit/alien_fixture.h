// Shared set-up for the alien tests: an empty alien table, humanoids out of
// play, the ship flying far from the screen, level 1 and a 16-bit page with
// the camera at the world's top-left corner and the play's trans blender.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "alien/alien.h"
#include "alien/behaviour.h"
#include "alien/landers.h"
#include "alien/level_table.h"
#include "alien/waves.h"
#include "player/alien_shots.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/game.h"

class AlienFixture : public testing::Test {
  protected:
    BITMAP *page = nullptr;
    View view{};

    void SetUp() override {
        saved_level_ = current_level;
        saved_weapon_ = weapon;
        saved_score_ = score;
        saved_bombs_ = smart_bombs;
        page = create_bitmap_ex(16, 320, 240);
        clear_to_color(page, 0);
        view = View{page, 0, 0};
        set_trans_blender(0, 0, 0, 128);  // shadows are drawn translucent, as in play
        camera_x = 0;
        camera_y = 0;
        std::memset(aliens, 0, sizeof(aliens));
        std::memset(warps, 0, sizeof(warps));
        std::memset(alien_shots, 0, sizeof(alien_shots));
        std::memset(ship_shots, 0, sizeof(ship_shots));
        std::memset(humanoids, 0, sizeof(humanoids));
        for (Alien &h : humanoids)
            h.state = HUMAN_DEAD;
        ship = Ship{};
        ship.state = SHIP_FLYING;
        ship.x = to_fixed(1000);
        ship.y = to_fixed(1000);
        ship.max_turn_rate = SHIP_MAX_TURN_RATE;
        current_level = 0;
        survival_wave = 0;
        in_space = 0;
        live_aliens = 10;
        waves_done = 0;
        score = 0;
        weapon = WEAPON_SINGLE;
        baiter_timer = BAITER_TIMER_START;
        fire_gate = 0;
        smart_bombs = 3;
        blast_counter = 0;
    }

    void TearDown() override {
        destroy_bitmap(page);
        current_level = saved_level_;
        weapon = saved_weapon_;
        score = saved_score_;
        smart_bombs = saved_bombs_;
    }

    // An alien of `state` at pixel (px, py) in `slot`, with a lander's box.
    Alien &put(int slot, int state, int px, int py, int life = 1) {
        Alien &a = aliens[slot];
        a.state = state;
        a.x = to_fixed(px);
        a.y = to_fixed(py);
        a.life = life;
        a.box_x = to_fixed(2);
        a.box_y = to_fixed(2);
        a.box_w = to_fixed(8);
        a.box_h = to_fixed(8);
        a.track = -1;
        a.seized = -1;
        a.altitude = 18;
        return a;
    }

    // A ship's shot in `slot` at (x, y) with the given speed.
    Shot &shoot(int slot, Fixed x, Fixed y, Fixed xspeed = 0, Fixed yspeed = 0) {
        Shot &s = ship_shots[slot];
        s = Shot{};
        s.x = x;
        s.y = y;
        s.xspeed = xspeed;
        s.yspeed = yspeed;
        s.life = SHIP_SHOT_LIFE;
        return s;
    }

    // Humanoid `i` at pixel (px, py) in `state`.
    Alien &human(int i, int px, int py, int state = HUMAN_WALKING) {
        Alien &h = humanoids[i];
        h.x = to_fixed(px);
        h.y = to_fixed(py);
        h.state = state;
        return h;
    }

    // Fills every slot with an inert alien (a reserved state that does nothing).
    void fill_table() {
        for (Alien &a : aliens)
            a.state = SPOTTED;
    }

    // Number of slots in `state`.
    static int count_state(int state) {
        int n = 0;
        for (const Alien &a : aliens)
            n += a.state == state;
        return n;
    }

    // Number of non-black pixels on the page.
    int lit_pixels() const {
        int n = 0;
        for (int y = 0; y < page->h; ++y) {
            for (int x = 0; x < page->w; ++x)
                n += getpixel(page, x, y) != 0;
        }
        return n;
    }

  private:
    int saved_level_ = 0;
    int saved_weapon_ = 0;
    int saved_score_ = 0;
    int saved_bombs_ = 0;
};
