// The ship's weapons: burst geometry, the firing cadence, incomplete bursts,
// shot flight and drawing, and the score division.
#include <allegro.h>

#include <gtest/gtest.h>

#include "player/ship.h"
#include "player/shot.h"
#include "shell/game.h"

namespace {

const ActionBits FIRE = action_mask(ACTION_FIRE);

// A flying ship at rest, heading 0, mid-world, with every shot slot free.
class WeaponsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ship = ship;
        saved_weapon = weapon;
        saved_score = score;
        page = create_bitmap_ex(16, 320, 240);
        clear_to_color(page, 0);
        setup_ship();
        ship.x = to_fixed(800);
        ship.y = to_fixed(600);
        ship.angle = 0;
        fire_cooldown = 0;
        fire_sound_timer = 0;
    }
    void TearDown() override {
        destroy_bitmap(page);
        for (Shot &s : ship_shots)
            s.life = 0;
        ship = saved_ship;
        weapon = saved_weapon;
        score = saved_score;
        fire_cooldown = fire_sound_timer = shield_timer = 0;
    }

    // One frame of the shots, the cooldown advanced as the controls step does.
    void shots_frame(ActionBits actions) {
        if (fire_cooldown < 0) fire_cooldown++;
        update_ship_shots(page, cam_x, cam_y, actions);
    }

    int live_shots() const {
        int n = 0;
        for (const Shot &s : ship_shots)
            n += s.life > 0;
        return n;
    }

    BITMAP *page = nullptr;
    Ship saved_ship{};
    int saved_weapon = 0, saved_score = 0;
    int cam_x = 640, cam_y = 480;
};

struct BurstCase {
    int weapon;
    int shots;
    int directions[3]; // angle units from the heading
};

TEST_F(WeaponsTest, BurstGeometryPerWeapon) {
    const BurstCase cases[] = {
        {WEAPON_SINGLE, 1, {-4, 0, 0}},
        {WEAPON_DOUBLE, 2, {-8, 0, 0}},
        {WEAPON_TRIPLE, 3, {-12, -4, 4}},
    };
    for (const BurstCase &c : cases) {
        for (Shot &s : ship_shots)
            s.life = 0;
        weapon = c.weapon;
        fire_cooldown = 0;
        fire_sound_timer = 0;
        update_ship_shots(page, cam_x, cam_y, FIRE);
        ASSERT_EQ(live_shots(), c.shots) << "weapon " << c.weapon;
        for (int i = 0; i < c.shots; i++) {
            const Shot &s = ship_shots[i];
            const Fixed dir = to_fixed(c.directions[i]);
            const Fixed xs = fixmul(fixcos(dir), to_fixed(6));
            const Fixed ys = fixmul(fixsin(dir), to_fixed(6));
            EXPECT_EQ(s.xspeed, xs) << "weapon " << c.weapon << " shot " << i;
            EXPECT_EQ(s.yspeed, ys) << "weapon " << c.weapon << " shot " << i;
            EXPECT_NEAR(fixtof(fixhypot(s.xspeed, s.yspeed)), 6.0, 0.01);
            // Launched 10 by 7.5 pixels from the corner plus 0.1875 of its
            // velocity, then one flight step.
            EXPECT_EQ(s.x, to_fixed(800) + to_fixed(10) + fixmul(xs, 0x3000) + xs);
            EXPECT_EQ(s.y, to_fixed(600) + 0x78000 + fixmul(ys, 0x3000) + ys);
            EXPECT_EQ(s.life, 99);
        }
        EXPECT_EQ(fire_cooldown, -4);
        EXPECT_EQ(fire_sound_timer, 10); // the burst's last shot sounded
    }
}

TEST_F(WeaponsTest, ShotsAddTheShipsVelocity) {
    weapon = WEAPON_SINGLE;
    ship.xspeed = to_fixed(2);
    ship.yspeed = -to_fixed(1);
    update_ship_shots(page, cam_x, cam_y, FIRE);
    EXPECT_EQ(ship_shots[0].xspeed, fixmul(fixcos(-to_fixed(4)), to_fixed(6)) + to_fixed(2));
    EXPECT_EQ(ship_shots[0].yspeed, fixmul(fixsin(-to_fixed(4)), to_fixed(6)) - to_fixed(1));
}

TEST_F(WeaponsTest, HeldFireBurstsEveryFourthFrame) {
    weapon = WEAPON_SINGLE;
    int most = 0;
    for (int f = 1; f <= 300; f++) {
        shots_frame(FIRE);
        int launched = 0;
        for (const Shot &s : ship_shots)
            launched += s.life == 99;
        EXPECT_EQ(launched, (f - 1) % 4 == 0 ? 1 : 0) << "frame " << f;
        most = live_shots() > most ? live_shots() : most;
    }
    EXPECT_EQ(most, 25); // a shot lives 100 frames: 66 slots are never all taken
}

TEST_F(WeaponsTest, FiringSoundWaitsTenFrames) {
    weapon = WEAPON_SINGLE;
    shots_frame(FIRE);
    EXPECT_EQ(fire_sound_timer, 10);
    for (int i = 0; i < 3; i++)
        shots_frame(0);
    shots_frame(FIRE); // a burst 4 frames on: too soon for another sound
    EXPECT_EQ(fire_sound_timer, 6);
}

TEST_F(WeaponsTest, TooFewFreeSlotsLeaveTheBurstIncomplete) {
    weapon = WEAPON_TRIPLE;
    for (Shot &s : ship_shots)
        s.life = 50;
    ship_shots[10].life = 0;
    ship_shots[40].life = 0;
    update_ship_shots(page, cam_x, cam_y, FIRE);
    EXPECT_EQ(ship_shots[10].life, 99);
    EXPECT_EQ(ship_shots[40].life, 99);
    EXPECT_EQ(ship_shots[10].xspeed, fixmul(fixcos(-to_fixed(12)), to_fixed(6)));
    EXPECT_EQ(ship_shots[40].xspeed, fixmul(fixcos(-to_fixed(4)), to_fixed(6)));
    EXPECT_EQ(fire_sound_timer, 0); // no sound
    EXPECT_EQ(fire_cooldown, 0);    // and no cooldown

    // The next frame that finds a free slot starts over from the first direction.
    ship_shots[20].life = 0;
    update_ship_shots(page, cam_x, cam_y, FIRE);
    EXPECT_EQ(ship_shots[20].life, 99);
    EXPECT_EQ(ship_shots[20].yspeed, fixmul(fixsin(-to_fixed(12)), to_fixed(6)));
    EXPECT_EQ(fire_cooldown, 0);
}

TEST_F(WeaponsTest, ShotsLiveOneHundredFramesAndFlyWithoutFire) {
    weapon = WEAPON_SINGLE;
    update_ship_shots(page, cam_x, cam_y, FIRE);
    const Fixed x1 = ship_shots[0].x;
    for (int f = 2; f <= 99; f++)
        update_ship_shots(page, cam_x, cam_y, 0);
    EXPECT_EQ(ship_shots[0].life, 1);
    EXPECT_EQ(ship_shots[0].x, x1 + 98 * ship_shots[0].xspeed);
    update_ship_shots(page, cam_x, cam_y, 0);
    EXPECT_EQ(ship_shots[0].life, 0); // the 100th frame was its last
    const Fixed x_end = ship_shots[0].x;
    update_ship_shots(page, cam_x, cam_y, 0);
    EXPECT_EQ(ship_shots[0].x, x_end);
}

TEST_F(WeaponsTest, ColoursFollowTheScreenColumn) {
    // A shot flying left, ending at screen (104, 50) from (110, 50).
    Shot &s = ship_shots[0];
    s.life = 10;
    s.x = to_fixed(cam_x + 110);
    s.y = to_fixed(cam_y + 50);
    s.xspeed = -to_fixed(6);
    s.yspeed = 0;
    update_ship_shots(page, cam_x, cam_y, 0);
    EXPECT_EQ(getpixel(page, 104, 50), SHOT_COLOURS[104 % 4]); // dot: blue
    EXPECT_EQ(getpixel(page, 105, 51), SHOT_COLOURS[104 % 4]);
    EXPECT_EQ(getpixel(page, 108, 51), SHOT_COLOURS[104 % 5]); // streak: magenta
    EXPECT_EQ(getpixel(page, 111, 51), SHOT_COLOURS[104 % 5]);
    EXPECT_EQ(getpixel(page, 108, 50), 0);

    // Off the left edge: the streak still shows, in a non-negative colour.
    clear_to_color(page, 0);
    s.life = 10;
    s.x = to_fixed(cam_x + 4);
    s.y = to_fixed(cam_y + 80);
    update_ship_shots(page, cam_x, cam_y, 0);
    EXPECT_EQ(getpixel(page, 0, 81), SHOT_COLOURS[3]); // -2 mod 5 = 3: red
    EXPECT_EQ(getpixel(page, 5, 81), SHOT_COLOURS[3]);
}

TEST_F(WeaponsTest, AddScoreDividesByShotsPerBurst) {
    struct Case {
        int weapon, points, added;
    };
    const Case cases[] = {
        {WEAPON_SINGLE, 500, 500}, {WEAPON_DOUBLE, 500, 250}, {WEAPON_TRIPLE, 500, 166},
        {WEAPON_TRIPLE, 125, 41},  {WEAPON_DOUBLE, 1, 0},     {WEAPON_TRIPLE, 4000, 1333},
        {WEAPON_SINGLE, 1, 1},     {WEAPON_DOUBLE, 2, 1},     {WEAPON_TRIPLE, 3, 1},
    };
    for (const Case &c : cases) {
        weapon = c.weapon;
        score = 1000;
        EXPECT_EQ(add_score(c.points), 1000 + c.added);
        EXPECT_EQ(score, 1000 + c.added) << "weapon " << c.weapon << " points " << c.points;
    }
}

} // namespace
