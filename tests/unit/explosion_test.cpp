// The ship's explosion: 256 calls, a silent set-up call, darkening sparks.
#include <gtest/gtest.h>

#include <cstring>

#include "player/explosion.h"
#include "player/ship.h"
#include "player/world.h"

namespace {

// Drives update_explosion call by call on a 320x240, 16-bit page in memory. The explosion keeps
// its progress in the globals ship, particles and particles_started, so each test starts from a
// ship just hit at the centre and zeroed sparks, then checks those globals and counts the lit
// pixels.
class ExplosionTest : public testing::Test {
  protected:
    BITMAP *page = nullptr;

    void SetUp() override {
        page = create_bitmap_ex(16, 320, 240);
        clear_to_color(page, 0);
        std::memset(particles, 0, sizeof(particles));
        particles_started = false;
        ship = Ship{};
        ship.state = SHIP_HIT;
        ship.x = to_fixed(160);
        ship.y = to_fixed(120);
        ship.explode_frame = 0;
    }
    void TearDown() override {
        destroy_bitmap(page);
        // A test may stop in mid-explosion with the flag still true; cleared here, it can't carry
        // over into later tests.
        particles_started = false;
    }

    int lit() const {
        int n = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x)
                n += getpixel(page, x, y) != 0;
        }
        return n;
    }
};

TEST_F(ExplosionTest, SetUpCallDrawsNothingAndCountsOneFrame) {
    update_explosion(page, 0, 0, 100, FIX_ONE);
    EXPECT_EQ(lit(), 0);
    EXPECT_TRUE(particles_started);
    EXPECT_EQ(ship.explode_frame, 1);
    EXPECT_EQ(ship.state, SHIP_HIT);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(particles[i].x, ship.x);
        // Speed (r mod 2 spread) x L^2 stays within a pixel with spread 1.0.
        EXPECT_LE(abs(particles[i].xspeed), FIX_ONE);
        EXPECT_LE(abs(particles[i].yspeed), FIX_ONE);
    }
    // The ship stands at x 160 and SetUp zeroed the array, so 0 means untouched.
    EXPECT_EQ(particles[100].x, 0); // only `count` particles are set up
}

TEST_F(ExplosionTest, LastsExactly256CallsThenEndsAndRearms) {
    for (int call = 1; call <= 255; ++call) {
        update_explosion(page, 0, 0, 100, FIX_ONE);
        ASSERT_EQ(ship.state, SHIP_HIT) << call;
    }
    EXPECT_EQ(ship.explode_frame, 255);
    // Wipes what the earlier calls drew, so any lit pixel below comes from call 256.
    clear_to_color(page, 0);
    update_explosion(page, 0, 0, 100, FIX_ONE);
    EXPECT_EQ(ship.state, SHIP_DESTROYED);
    EXPECT_FALSE(particles_started);
    EXPECT_EQ(ship.explode_frame, 256);
    EXPECT_GT(lit(), 0); // the last call still draws
}

TEST_F(ExplosionTest, SparksFallUnderGravityAndDarken) {
    update_explosion(page, 0, 0, 3000, to_fixed(3));
    // Taken after the set-up call, so the next call adds gravity exactly once.
    const Fixed before = particles[7].yspeed;
    update_explosion(page, 0, 0, 3000, to_fixed(3));
    EXPECT_EQ(particles[7].yspeed, before + PARTICLE_GRAVITY);
    EXPECT_GT(lit(), 0);
    // In the last drawing call every channel is 0 or 128.
    ship.explode_frame = 255;
    clear_to_color(page, 0);
    update_explosion(page, 0, 0, 3000, to_fixed(3));
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const int c = getpixel(page, x, y);
            if (c == 0) continue;
            const int r = getr16(c), g = getg16(c), b = getb16(c);
            // 16-bit pixels hold 5 or 6 bits a channel, so 128 need not read back as 128; packed
            // colours are compared instead. A channel near 64 would fold to 0 and fail.
            ASSERT_TRUE(c == makecol16(r >= 128 ? 128 : 0, g >= 128 ? 128 : 0, b >= 128 ? 128 : 0))
                << x << "," << y;
        }
    }
}

TEST_F(ExplosionTest, CountAboveTheArrayIsCapped) {
    update_explosion(page, 0, 0, MAX_PARTICLES + 500, FIX_ONE);
    EXPECT_EQ(ship.explode_frame, 1);
}

} // namespace
