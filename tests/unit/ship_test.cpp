// The player's ship: set-up, motion and drag, the soft limit, the world edge,
// turning, the controls step (shield, hyperspace, weapon choice, the fire and
// thrust rule) and the hit protocol.
#include <allegro.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/buttons.h"
#include "platform/input.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "shell/game.h"
#include "shell/headless.h"

namespace {

// A fixed map keeps the tests that press buttons independent of whatever map was in force before
// them. The value 4 stands twice, so two buttons share one action.
constexpr int BUILT_IN_MAP[NUM_BUTTONS] = {2, 0, 1, 3, 7, 6, 5, 4, 4, 8, 9, 10, 11, 12};

uint32_t bit(Button b) {
    return uint32_t{1} << button_index(b);
}
ActionBits act(int action) {
    return action_mask(action);
}

// A ship set up, then parked mid-world at rest with heading 0 and no shield,
// on a cleared memory page; every global the ship touches is put back after.
class ShipTest : public ::testing::Test {
  protected:
    // The order matters: the globals are saved first, then the ship's own set-up runs, and then
    // its place, heading and timers are overwritten, because set-up leaves a place that is not
    // fixed and a running shield.
    void SetUp() override {
        saved_ship = ship;
        saved_weapon = weapon;
        saved_energy = shield_energy;
        saved_lives = lives;
        saved_bombs = smart_bombs;
        saved_survival = survival_wave;
        memcpy(saved_map, button_map, sizeof saved_map);
        memcpy(button_map, BUILT_IN_MAP, sizeof button_map);
        // The 320 by 240 page goes with the camera offsets of 160 and 120 used below, which put
        // the ship at its centre.
        page = create_bitmap_ex(16, 320, 240);
        clear_to_color(page, 0);
        set_trans_blender(0, 0, 0, 128); // as the level's fade-in leaves it for the shadow

        // SHIP_SETUP makes the next update_ship write the ship's constants, such as thrust and
        // drag, which the motion tests rely on. Nothing in this fixture sets them by hand.
        ship.state = SHIP_SETUP;
        update_ship(page, 0, 0, 0);
        park(800, 600);
        // Set-up starts a shield of 400 frames. Left running, it would absorb the hit in the tests
        // that expect an explosion.
        shield_timer = 0;
        shield_energy = 4400;
        hyperspace_request = 0;
        hyperspace_cooldown = 0;
        hyperspace_countdown = 0;
        fire_cooldown = 0;
        fire_sound_timer = 0;
        select_delay = 0;
        blast_counter = 0;
        smart_bombs = 0;
        survival_wave = 0;
        lives = 3;
        weapon = WEAPON_SINGLE;
        // Scripting an empty set of buttons means that no input counts as held until a test asks
        // for it.
        set_scripted_buttons(0);
    }
    void TearDown() override {
        clear_scripted_buttons();
        destroy_bitmap(page);
        // A life of 0 marks a shot as free, so shots fired by one test do not fly on into the
        // next.
        for (Shot &s : ship_shots)
            s.life = 0;
        ship = saved_ship;
        weapon = saved_weapon;
        shield_energy = saved_energy;
        lives = saved_lives;
        smart_bombs = saved_bombs;
        survival_wave = saved_survival;
        // These timers go back to 0 and not to a saved value, so a later test finds no shield,
        // jump or cooldown in progress.
        shield_timer = hyperspace_request = hyperspace_cooldown = hyperspace_countdown = 0;
        thrust_timer = fire_cooldown = select_delay = blast_counter = 0;
        memcpy(button_map, saved_map, sizeof saved_map);
    }

    // Whole pixels become 16.16 fixed point. The scalar speed is a field of its own beside the two
    // components, so it has to be cleared with them.
    void park(int px, int py) {
        ship.x = to_fixed(px);
        ship.y = to_fixed(py);
        ship.xspeed = ship.yspeed = ship.speed = 0;
        ship.angle = 0;
        ship.turn_rate = 0;
    }

    // update_ship alone, with the camera on the ship.
    void fly(ActionBits actions, int frames = 1) {
        for (int i = 0; i < frames; i++) {
            // The camera is worked out anew for each frame. It is not bounded to the world here,
            // so with the ship at x = 0 it is -160 and the ship still lands mid-page.
            update_ship(page, (ship.x >> 16) - 160, (ship.y >> 16) - 120, actions);
        }
    }

    // One frame as the frame loop runs it, from the physical buttons.
    ActionBits frame(uint32_t buttons) {
        set_scripted_buttons(buttons);
        // Actions are read before anything moves, and the shots step before the ship, so a new
        // shot starts from the ship's place at the start of the frame. The camera is also taken
        // before the move. The returned bits are what the controls step let through, which may be
        // fewer than the buttons held.
        const ActionBits a = read_ship_actions();
        const int cx = (ship.x >> 16) - 160, cy = (ship.y >> 16) - 120;
        update_ship_shots(page, cx, cy, a);
        update_ship(page, cx, cy, a);
        return a;
    }

    bool page_is_clear() {
        for (int y = 0; y < page->h; y++) {
            for (int x = 0; x < page->w; x++) {
                if (getpixel(page, x, y) != 0) return false;
            }
        }
        return true;
    }

    // SetUp creates this bitmap and TearDown destroys it, once per test.
    BITMAP *page = nullptr;
    Ship saved_ship{};
    int saved_weapon = 0, saved_energy = 0, saved_lives = 0, saved_bombs = 0, saved_survival = 0;
    int saved_map[NUM_BUTTONS];
};

TEST_F(ShipTest, SetUpWritesConstantsPlaceHeadingShieldAndFreesShots) {
    // Each field gets a value that set-up should replace, so the checks cannot pass on leftovers.
    // The exception is explode_frame, whose 123 has to survive.
    ship_shots[7].life = 40;
    shield_energy = 100;
    blast_counter = 5;
    thrust_timer = 9;
    ship.explode_frame = 123;
    ship.xspeed = 5;
    ship.turn_rate = 7;
    ship.state = SHIP_SETUP;
    update_ship(page, 0, 0, 0);
    EXPECT_EQ(ship.state, SHIP_FLYING);
    // In 16.16 fixed point these are about 0.15 for thrust and 0.012 for drag, then 2.5 for the
    // speed limit, 10.5 for turn damping, 2 for turn acceleration and 10 for the largest turn
    // rate.
    EXPECT_EQ(ship.thrust, 9830);
    EXPECT_EQ(ship.drag, 786);
    EXPECT_EQ(ship.max_speed, 0x28000);
    EXPECT_EQ(ship.turn_damping, 0xA8000);
    EXPECT_EQ(ship.turn_accel, 0x20000);
    EXPECT_EQ(ship.max_turn_rate, 0xA0000);
    EXPECT_EQ(ship.xspeed, 0);
    EXPECT_EQ(ship.turn_rate, 0);
    EXPECT_EQ(ship.explode_frame, 123);
    // A heading has 256 units to the turn and starts on a whole one. Heading and place are checked
    // as ranges because set-up does not give fixed values for them.
    EXPECT_EQ(ship.angle & 0xFFFF, 0);
    EXPECT_GE(ship.angle, 0);
    EXPECT_LT(ship.angle, to_fixed(256));
    EXPECT_EQ(ship.x & 0xFFFF, 0);
    EXPECT_EQ(ship.y & 0xFFFF, 0);
    EXPECT_GE(ship.x >> 16, 256);
    EXPECT_LE(ship.x >> 16, 1343);
    EXPECT_GE(ship.y >> 16, 256);
    EXPECT_LE(ship.y >> 16, 943);
    EXPECT_EQ(ship_shots[7].life, 0);
    EXPECT_EQ(shield_energy, 500);
    EXPECT_EQ(shield_timer, 400);
    EXPECT_EQ(thrust_timer, 0);
    EXPECT_EQ(blast_counter, 0);
    // makecol packs a colour for the current colour depth, so the expected values are built at run
    // time and not written as constants.
    const int expected[NUM_SHOT_COLOURS] = {
        makecol(0, 0, 255), makecol(0, 255, 0),   makecol(0, 255, 255),
        makecol(255, 0, 0), makecol(255, 0, 255), makecol(255, 255, 0),
    };
    for (int i = 0; i < NUM_SHOT_COLOURS; i++)
        EXPECT_EQ(SHOT_COLOURS[i], expected[i]) << i;
}

TEST_F(ShipTest, OneFrameOfThrustFromRestGainsThrustLessDrag) {
    fly(act(ACTION_THRUST));
    // One frame gives 9830 - 786 = 9044 raw. The margin of 2 allows for rounding when the
    // fixed-point vector is split into its parts.
    EXPECT_NEAR(ship.xspeed, 9830 - 786, 2);
    EXPECT_EQ(ship.yspeed, 0);
    EXPECT_EQ(thrust_timer, 32);
    // The second thrust button does the same; reverse pushes back a quarter as hard.
    park(800, 600);
    fly(act(ACTION_THRUST_ALT));
    EXPECT_NEAR(ship.xspeed, 9830 - 786, 2);
    park(800, 600);
    // The two thrust frames above started the engine timer, so it is cleared to show that reverse
    // leaves it alone.
    thrust_timer = 0;
    fly(act(ACTION_REVERSE));
    // Reverse pushes with -2457 and drag works against that motion with +786, which leaves -1671.
    EXPECT_NEAR(ship.xspeed, -(9830 / 4) + 786, 2);
    EXPECT_EQ(thrust_timer, 0); // reverse makes no engine sound
}

TEST_F(ShipTest, DriftLosesAConstantAmountAndOvershootsNearRest) {
    ship.xspeed = to_fixed(2);
    fly(0);
    EXPECT_NEAR(ship.xspeed, to_fixed(2) - 786, 2);
    int frames = 1;
    // In exact arithmetic 131072 - 786 * n first falls below 786 at n = 166, leaving 596, so 167
    // with a margin of 2 covers rounding. The limit of 1000 ends the loop if drag ever stops
    // working.
    while (ship.xspeed >= 786 && frames < 1000) {
        fly(0);
        frames++;
    }
    EXPECT_NEAR(frames, 167, 2);
    // Below one frame's drag the velocity flips to a small one the other way.
    const Fixed before = ship.xspeed;
    // Drag takes its full amount even when less speed is left, so about 596 - 786 = -190 remains
    // and the ship creeps backwards.
    fly(0);
    EXPECT_GT(before, 0);
    EXPECT_LT(ship.xspeed, 0);
    EXPECT_LT(std::abs(ship.xspeed), 786);
    EXPECT_EQ(ship.yspeed, 0);
}

TEST_F(ShipTest, TinyVelocityGetsNoDragAndKeepsDrifting) {
    ship.xspeed = 200;
    ship.yspeed = -100;
    const Fixed x0 = ship.x, y0 = ship.y;
    // Ten frames at 200 and -100 raw move the ship by exactly 2000 and -1000, so these checks
    // allow no margin: a loss of even one unit to drag would show.
    fly(0, 10);
    EXPECT_EQ(ship.xspeed, 200);
    EXPECT_EQ(ship.yspeed, -100);
    EXPECT_EQ(ship.x, x0 + 2000);
    EXPECT_EQ(ship.y, y0 - 1000);
}

TEST_F(ShipTest, HeldThrustSettlesAboutThreePixelsPerFrame) {
    // Starting at the left edge leaves room for the whole run: 310 frames at about 3 pixels cover
    // some 930 of the 1584 available, so the far edge does not disturb the speed.
    park(0, 600);
    fly(act(ACTION_THRUST), 300);
    const Fixed settled = ship.speed;
    fly(act(ACTION_THRUST), 10);
    EXPECT_NEAR(ship.speed, settled, 2); // steady
    // Thrust gained = drag + a quarter of the excess: 2.5 + 4 * (9830 - 786) raw.
    EXPECT_NEAR(ship.speed, 0x28000 + 4 * (9830 - 786), 200);
    EXPECT_GT(fixtof(ship.speed), 2.9);
    EXPECT_LT(fixtof(ship.speed), 3.1);
    EXPECT_EQ(ship.yspeed, 0);
}

TEST_F(ShipTest, WorldEdgeClampsPositionButNotVelocity) {
    struct Case {
        int px, py;
        Fixed xspeed, yspeed;
        Fixed want_x, want_y;
    };
    // The ship's corner may lie from 0 to 1584 across and from 0 to 1184 down. The last case
    // starts one pixel inside both limits and would reach 1585, 1185, so it tests a clamp on both
    // axes in one frame.
    const Case cases[] = {
        {1584, 600, to_fixed(2), 0, to_fixed(1584), to_fixed(600)},
        {0, 600, -to_fixed(2), 0, 0, to_fixed(600)},
        {800, 1184, 0, to_fixed(2), to_fixed(800), to_fixed(1184)},
        {800, 0, 0, -to_fixed(2), to_fixed(800), 0},
        {1583, 1183, to_fixed(2), to_fixed(2), to_fixed(1584), to_fixed(1184)},
    };
    for (const Case &c : cases) {
        // The same velocity mid-world, for the drag it should get.
        park(800, 600);
        ship.xspeed = c.xspeed;
        ship.yspeed = c.yspeed;
        fly(0);
        // The expected velocity is measured in open space and not calculated, because on a
        // diagonal the drag is shared between the two axes. Equal results show that the edge stops
        // the position and leaves the speed as it was.
        const Fixed free_xspeed = ship.xspeed, free_yspeed = ship.yspeed;

        park(c.px, c.py);
        ship.xspeed = c.xspeed;
        ship.yspeed = c.yspeed;
        fly(0);
        EXPECT_EQ(ship.x, c.want_x) << c.px << "," << c.py;
        EXPECT_EQ(ship.y, c.want_y) << c.px << "," << c.py;
        EXPECT_EQ(ship.xspeed, free_xspeed);
        EXPECT_EQ(ship.yspeed, free_yspeed);
    }
}

TEST_F(ShipTest, FourFramesOfRotationTurnOneSpriteFrameWithNoDrift) {
    fly(act(ACTION_ROTATE_POS), 4);
    // Each frame turns by 2 of the 256 units, so four frames give 8. Shifting the raw angle right
    // by 19 divides by 65536 and then by 8, which makes 32 sprite frames of 8 units each.
    EXPECT_EQ(ship.angle, to_fixed(8));
    EXPECT_EQ((ship.angle >> 19) & 31, 1);
    EXPECT_EQ(ship.turn_rate, 0);
    fly(0, 5);
    EXPECT_EQ(ship.angle, to_fixed(8));
    // Anticlockwise past 0 stays within one turn.
    fly(act(ACTION_ROTATE_NEG), 5);
    EXPECT_EQ(ship.angle, to_fixed(254));
    // Both held: the negative one wins.
    fly(act(ACTION_ROTATE_NEG) | act(ACTION_ROTATE_POS));
    EXPECT_EQ(ship.angle, to_fixed(252));
    // A long turn keeps the heading within one turn.
    fly(act(ACTION_ROTATE_POS), 300);
    // 300 frames turn by 600 units, and 852 mod 256 leaves 84.
    EXPECT_EQ(ship.angle, to_fixed((252 + 600) % 256));
}

TEST_F(ShipTest, ShieldRunsOnEnergyAndRefillsOnlyWhenNearlyOut) {
    // One unit of energy is enough to start a full shield. Energy then drops by one per shielded
    // frame even below zero: 1 - 400 = -399 when the shield ends, and the next press is refused.
    shield_energy = 1;
    frame(bit(Button::SHO_L));
    EXPECT_EQ(shield_timer, 399); // raised to 400, one frame used
    for (int i = 0; i < 399; i++)
        frame(0);
    EXPECT_EQ(shield_timer, 0);
    EXPECT_EQ(shield_energy, -399);
    frame(bit(Button::SHO_L)); // no energy left
    EXPECT_EQ(shield_timer, 0);

    shield_energy = 1000;
    shield_timer = 10;
    frame(bit(Button::SHO_L));
    EXPECT_EQ(shield_timer, 9); // 10 or more: the press does nothing
    frame(bit(Button::SHO_L));
    EXPECT_EQ(shield_timer, 399); // 9 or less: a fresh shield

    // During a survival wave the button does nothing, although energy is left and the timer is at
    // 0.
    survival_wave = 1;
    shield_timer = 0;
    frame(bit(Button::SHO_L));
    EXPECT_EQ(shield_timer, 0);
}

TEST_F(ShipTest, OrganicBlastButtonRestartsTheCountWhileBombsAreLeft) {
    // The controls step is called alone here, without the rest of the frame, so any change in
    // blast_counter comes from the button.
    set_scripted_buttons(bit(Button::SHO_R));
    read_ship_actions();
    EXPECT_EQ(blast_counter, 0); // none in stock
    smart_bombs = 2;
    read_ship_actions();
    EXPECT_EQ(blast_counter, 20);
    // A count under way goes back to 20 and not up by 20, so holding the button keeps it from
    // running down.
    blast_counter = 13;
    read_ship_actions();
    EXPECT_EQ(blast_counter, 20);
    survival_wave = 1;
    blast_counter = 0;
    read_ship_actions();
    EXPECT_EQ(blast_counter, 0);
}

TEST_F(ShipTest, HyperspaceTakesTheFirstPressThenCoolsDownWhileFlying) {
    ship.xspeed = 3000;
    ship.angle = to_fixed(40);
    frame(bit(Button::KEY_Y));
    EXPECT_EQ(ship.state, SHIP_HYPERSPACE);
    EXPECT_EQ(hyperspace_cooldown, 500);
    // The count starts at 1 because the frame with the press already put the ship into hyperspace.
    // The frame that brings it back is counted too, which makes 50.
    int away = 1;
    while (ship.state == SHIP_HYPERSPACE && away < 100) {
        EXPECT_EQ(frame(bit(Button::KEY_Y)), 0u); // no controls while away
        away++;
    }
    EXPECT_EQ(away, 50);
    EXPECT_EQ(ship.state, SHIP_FLYING);
    EXPECT_EQ(hyperspace_cooldown, 500); // only flying frames count it down
    EXPECT_GE(ship.x >> 16, 128);
    EXPECT_LE(ship.x >> 16, 1471);
    EXPECT_GE(ship.y >> 16, 128);
    EXPECT_LE(ship.y >> 16, 1071);
    EXPECT_EQ(ship.x & 0xFFFF, 0);
    EXPECT_EQ(ship.xspeed, 3000); // velocity and heading come back unchanged
    EXPECT_EQ(ship.angle, to_fixed(40));

    int flying = 0;
    // The button stays held throughout, so the jump comes on the first frame that allows it.
    while (ship.state == SHIP_FLYING && flying < 1000) {
        frame(bit(Button::KEY_Y));
        flying++;
    }
    EXPECT_EQ(flying, 501); // 500 frames unavailable, then the jump
}

TEST_F(ShipTest, ControlsAreSkippedUnlessFlying) {
    ship.state = SHIP_HYPERSPACE;
    hyperspace_countdown = 10;
    // A value of -3 would change if the fire logic ran at all, so finding it untouched shows that
    // the controls step returns before reaching the cooldown.
    fire_cooldown = -3;
    set_scripted_buttons(bit(Button::KEY_A) | bit(Button::JOY_UP) | bit(Button::SHO_L));
    EXPECT_EQ(read_ship_actions(), 0u);
    EXPECT_EQ(fire_cooldown, -3);
    EXPECT_EQ(shield_timer, 0);
}

TEST_F(ShipTest, FiringHidesTheFirstThrustButtonBetweenBursts) {
    const ActionBits thrust = act(ACTION_THRUST), alt = act(ACTION_THRUST_ALT);
    for (int f = 1; f <= 12; f++) {
        const ActionBits a = frame(bit(Button::KEY_A) | bit(Button::JOY_UP) | bit(Button::KEY_X));
        // The burst frames are 1, 5 and 9. On those the first thrust bit passes through, on the
        // three between them it is removed, and the alternative thrust bit passes on all twelve.
        const bool burst_frame = (f - 1) % 4 == 0;
        EXPECT_EQ((a & thrust) != 0, burst_frame) << "frame " << f;
        EXPECT_NE(a & alt, 0u) << "frame " << f;
    }
}

TEST_F(ShipTest, WeaponStepsEveryElevenFramesWhileHeld) {
    // Starting from the last weapon makes the first step wrap round to 0.
    weapon = WEAPON_TRIPLE;
    int changes[3] = {0, 0, 0};
    int seen[3] = {-1, -1, -1};
    int n = 0, last = weapon;
    // The test on n keeps the writes inside the three-element arrays. A change sets a delay of 10
    // frames, so after frame 1 the next ones come on frames 12 and 23.
    for (int f = 1; f <= 30 && n < 3; f++) {
        frame(bit(Button::VOL_R));
        if (weapon != last) {
            changes[n] = f;
            seen[n] = weapon;
            n++;
            last = weapon;
        }
    }
    ASSERT_EQ(n, 3);
    EXPECT_EQ(changes[0], 1);
    EXPECT_EQ(changes[1], 12);
    EXPECT_EQ(changes[2], 23);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 2);

    select_delay = 0;
    weapon = WEAPON_SINGLE;
    frame(bit(Button::VOL_L));
    EXPECT_EQ(weapon, WEAPON_TRIPLE);
    EXPECT_EQ(select_delay, 10);
}

TEST_F(ShipTest, EngineSampleRestartsEvery32FramesOfThrust) {
    for (int f = 1; f <= 70; f++) {
        fly(act(ACTION_THRUST));
        // The timer is set to 32 on frame 1 and counts down by one a frame, so it reaches 0 and
        // restarts on frames 33 and 65.
        if (f == 1 || f == 33 || f == 65) {
            EXPECT_EQ(thrust_timer, 32) << "frame " << f;
        } else {
            EXPECT_LT(thrust_timer, 32) << "frame " << f;
        }
    }
    // Released, it runs out (and the flame with it) within 32 frames.
    fly(0, 32);
    EXPECT_EQ(thrust_timer, 0);
}

TEST_F(ShipTest, ShieldSavesAHitAtTheCostOfOneFrozenFrameAndAJolt) {
    shield_timer = 100;
    // The lowest bit of the raw x decides whether a saved hit spins the ship. It is 1/65536 of a
    // pixel, so setting it does not visibly move the ship.
    ship.x |= 1; // odd raw x: the hit turns the ship sideways
    ship.xspeed = to_fixed(1);
    hit_ship();
    EXPECT_EQ(ship.state, SHIP_HIT);
    EXPECT_EQ(ship.turn_rate, ship.max_turn_rate);
    EXPECT_EQ(ship.explode_frame, 0);
    const Fixed x0 = ship.x;
    clear_to_color(page, 0);
    // The buttons are read while the state is still SHIP_HIT, so the turn is ignored. The update
    // then goes back to flying without moving, drawing or using up shield time.
    EXPECT_EQ(frame(bit(Button::JOY_R)), 0u);
    EXPECT_EQ(ship.state, SHIP_FLYING);
    EXPECT_EQ(ship.x, x0);
    EXPECT_EQ(shield_timer, 100);
    EXPECT_TRUE(page_is_clear());
    frame(0);
    // The jolt shows one frame late: the turn rate of 10 left by the hit is applied on the first
    // flying frame.
    EXPECT_EQ(ship.angle, to_fixed(10));
    EXPECT_EQ(shield_timer, 99);

    // An even x gives no jolt.
    ship.x &= ~1;
    ship.angle = 0;
    hit_ship();
    EXPECT_EQ(ship.turn_rate, 0);
    // Two frames are needed, one frozen and one flying, because a jolt would not show in the
    // heading until the second.
    frame(0);
    frame(0);
    EXPECT_EQ(ship.angle, 0);
}

TEST_F(ShipTest, OnlyAFlyingShipCanBeHit) {
    const int states[] = {SHIP_SETUP, SHIP_HIT, SHIP_DESTROYED, SHIP_HYPERSPACE};
    for (int s : states) {
        ship.state = s;
        // A value of 77 reveals any write, since a hit that counts sets explode_frame to 0.
        ship.explode_frame = 77;
        hit_ship();
        EXPECT_EQ(ship.state, s);
        EXPECT_EQ(ship.explode_frame, 77);
    }
}

TEST_F(ShipTest, UnshieldedHitExplodesFor256FramesThenIsDestroyed) {
    lives = 2;
    // No shield is running after SetUp, so this hit starts the explosion. The frame that switches
    // to SHIP_DESTROYED is included in the 256.
    hit_ship();
    int frames = 0;
    while (ship.state == SHIP_HIT && frames < 1000) {
        fly(0);
        frames++;
    }
    EXPECT_EQ(frames, 256);
    EXPECT_EQ(ship.state, SHIP_DESTROYED);
    const Fixed x0 = ship.x;
    // Thrust is handed straight to update_ship, past the controls step, so this shows that the
    // update itself leaves a destroyed ship in place.
    fly(act(ACTION_THRUST), 3);
    EXPECT_EQ(ship.x, x0);
    EXPECT_EQ(ship.state, SHIP_DESTROYED);
}

TEST_F(ShipTest, FlyingShipIsDrawnAtItsScreenPlace) {
    in_space = 1; // no shadow, so only the ship's own pixels show
    // With this camera the ship's corner falls at 160, 120 on the page, and the loops search the
    // 24 by 24 pixels from there for anything but the background 0.
    update_ship(page, 800 - 160, 600 - 120, 0);
    bool drawn = false;
    for (int y = 120; y < 144; y++) {
        for (int x = 160; x < 184; x++)
            drawn |= getpixel(page, x, y) != 0;
    }
    in_space = 0;
    EXPECT_TRUE(drawn);
}

// Whole frames through the game's own frame loop: thrust moves the ship and
// the camera follows it.
TEST(ShipFrames, ThrustThroughWholeFramesMovesShipAndCamera) {
    headless_start_game(0);
    ASSERT_EQ(ship.state, SHIP_FLYING);
    const Fixed x0 = ship.x, y0 = ship.y;
    for (int i = 0; i < 60; i++)
        headless_frame(bit(Button::JOY_UP));
    // The heading after set-up can be any, so the distances on both axes are added. At about 3
    // pixels a frame, 60 frames cover less than 183, and set-up keeps the ship at least 241 from
    // the edges, so no clamp shortens the path.
    const int moved = std::abs((ship.x - x0) >> 16) + std::abs((ship.y - y0) >> 16);
    EXPECT_GT(moved, 40);
    int want_x = (ship.x >> 16) - 160, want_y = (ship.y >> 16) - 120;
    // The camera centres the ship but stops at the world's borders. It is compared with the ship's
    // place after the last frame, so it must follow within the same frame.
    want_x = want_x < 0 ? 0 : (want_x > CAMERA_MAX_X ? CAMERA_MAX_X : want_x);
    want_y = want_y < 0 ? 0 : (want_y > CAMERA_MAX_Y ? CAMERA_MAX_Y : want_y);
    EXPECT_EQ(camera_x, want_x);
    EXPECT_EQ(camera_y, want_y);
    // This test has no fixture to release the scripted buttons, so it does so itself.
    clear_scripted_buttons();
}

} // namespace
