// Waves and spawning: the first wave, further waves, the create operations
// with a full table, slot reuse and the baiter timer.
#include "alien_fixture.h"

#include <ostream>

#include <string>

namespace {

// Fills the alien table through the create operations and the wave and baiter-timer rules, then
// checks slots, counters and printed text. Tests first set the inputs these share: current_level,
// an index one below the row number, along with survival_wave, waves_done and baiter_timer. New
// aliens go into the lowest INACTIVE slot, so tests steer them by occupying slots beforehand. The
// printed helper captures the messages, which are compared as whole strings.
class WavesTest : public AlienFixture {
  protected:
    // Runs `fn` and returns what it printed on standard output.
    template <typename Fn> static std::string printed(Fn fn) {
        // The capture takes everything written to standard output until it is fetched, so the
        // message of an EXPECT failing inside fn ends up in the returned text too.
        testing::internal::CaptureStdout();
        fn();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(WavesTest, FirstWaveOfRowTwoBringsAPodABitAndEightLanders) {
    current_level = 1;
    const std::string out = printed([] { init_landers(); });
    // The number after each create message is the slot taken. Here the pod and the bit come before
    // the landers, which therefore start at slot 2.
    EXPECT_EQ(out, "init_landers() WAVE # 1\ncreate pod  0\ncreate bit  1\n");
    EXPECT_EQ(aliens[0].state, POD);
    EXPECT_EQ(aliens[1].state, BIT);
    EXPECT_EQ(aliens[1].life, 80);
    for (int slot = 2; slot < 10; ++slot) {
        EXPECT_EQ(aliens[slot].state, WARPING) << slot;
        // The phase grows by 10 per slot, from 130 in slot 2 to 200 in slot 9, so no two landers
        // of the wave share one.
        EXPECT_EQ(aliens[slot].phase, 110 + 10 * slot);
    }
    EXPECT_EQ(aliens[10].state, INACTIVE);
    EXPECT_EQ(baiter_timer, BAITER_TIMER_START);
}

TEST_F(WavesTest, InitLandersClearsTheTablePortalsAndShots) {
    fill_table();
    for (int i = 0; i < MAX_ALIENS; ++i) {
        warps[i].state = WARP_OPEN;
        alien_shots[i].life = 50;
    }
    waves_done = 2; // a restart after a lost life: only landers come back
    // The wave number printed is waves_done + 1, hence 3. The absence of create lines shows that
    // neither a pod nor a bit was made.
    const std::string out = printed([] { init_landers(); });
    EXPECT_EQ(out, "init_landers() WAVE # 3\n");
    EXPECT_EQ(count_state(WARPING), current_spec().landers_per_wave);
    EXPECT_EQ(count_state(INACTIVE), MAX_ALIENS - current_spec().landers_per_wave);
    for (int i = 0; i < MAX_ALIENS; ++i) {
        EXPECT_EQ(warps[i].state, WARP_IDLE);
        EXPECT_EQ(alien_shots[i].life, 0);
    }
}

TEST_F(WavesTest, SurvivalWaveBringsBaitersNoPodsAndKeepsTheBaiterTimer) {
    current_level = 4;
    survival_wave = 1;
    baiter_timer = 37;
    const std::string out = printed([] { init_landers(); });
    EXPECT_EQ(out, "init_landers() WAVE # 1\n");
    EXPECT_EQ(count_state(BAITER), 4);
    EXPECT_EQ(count_state(POD), 0);
    EXPECT_EQ(count_state(BIT), 0);
    // An odd value like 37 would show up any reset of the timer.
    EXPECT_EQ(baiter_timer, 37);
    // Bands of row 5: -249..-150 above, 1350..1449 below.
    for (int slot = 0; slot < 4; ++slot) {
        const int y = aliens[slot].y >> 16;
        // The slot's parity picks the band: even slots start above the field, odd ones below it.
        if (slot % 2 == 0) {
            EXPECT_TRUE(y >= -249 && y <= -150) << y;
        } else {
            EXPECT_TRUE(y >= 1350 && y <= 1449) << y;
        }
    }
}

TEST_F(WavesTest, LanderFieldsAndPortal) {
    current_level = 2; // row 3: bands -149..-50 and 1234..1333
    aliens[0].state = SPOTTED;
    aliens[1].xspeed = 999; // left by an earlier occupant
    alien_shots[1].life = 9;
    // Slot 0 is occupied, so the lander goes to slot 1; being odd, that slot puts it in the lower
    // band, 1234 to 1333.
    ASSERT_TRUE(create_lander());
    const Alien &a = aliens[1];
    const LevelSpec &row = current_spec();
    EXPECT_EQ(a.state, WARPING);
    EXPECT_EQ(a.life, 1);
    EXPECT_EQ(a.altitude, 18);
    EXPECT_EQ(a.phase, 120);
    EXPECT_EQ(a.timer, row.search_period);
    EXPECT_EQ(a.timer_reload, row.search_period);
    EXPECT_EQ(a.radius, row.search_radius);
    EXPECT_EQ(a.track, -1);
    EXPECT_EQ(a.seized, -1);
    EXPECT_EQ(a.box_x, to_fixed(2));
    EXPECT_EQ(a.box_h, to_fixed(8));
    // create_lander leaves xspeed alone, so a new lander carries the value of the slot's last
    // occupant.
    EXPECT_EQ(a.xspeed, 999);
    EXPECT_GE(a.y >> 16, 1234);
    EXPECT_LE(a.y >> 16, 1333);
    // The alien shot with the same index as the lander's slot is cleared along with it.
    EXPECT_EQ(alien_shots[1].life, 0);
    EXPECT_TRUE(warps[1].y == to_fixed(16) || warps[1].y == to_fixed(1152));
    EXPECT_LT(warps[1].x, to_fixed(1600));
}

TEST_F(WavesTest, LandersGoAnywhereWhenBothBandsAreZero) {
    bool outside_bands = false;
    for (int i = 0; i < 60; ++i) {
        // A zeroed slot counts as free, so every round creates its lander in slot 0.
        std::memset(aliens, 0, sizeof(aliens));
        ASSERT_TRUE(create_lander());
        const int y = aliens[0].y >> 16;
        ASSERT_TRUE(y >= 0 && y < 1200) << y;
        // One y above 0 in 60 tries is enough to show that zero bands do not pin landers to row 0.
        outside_bands |= y > 0;
    }
    EXPECT_TRUE(outside_bands);
}

struct LiveCase {
    int state;
    int survival;
    int live; // what landers() counts for one alien in that state
};

// googletest prints a failing case through this operator instead of as raw bytes.
std::ostream &operator<<(std::ostream &os, const LiveCase &c) {
    return os << "state " << c.state << (c.survival ? " in a survival wave" : "");
}

class LiveCountTest : public WavesTest, public testing::WithParamInterface<LiveCase> {};

// Which aliens keep a level going: landers of every stage, mutants, the boss
// and a spreading explosion; baiters only in a survival wave; never the mines.
TEST_P(LiveCountTest, LandersCountsTheSlotsThatKeepALevelGoing) {
    const LiveCase c = GetParam();
    survival_wave = c.survival;
    // Without this, the low count could start a further wave inside landers() and change the
    // result.
    waves_done = current_spec().extra_waves; // no further wave
    put(7, c.state, 1500, 100);
    EXPECT_EQ(landers(page, 0, 0), c.live);
}

// BAITER and BOSS appear with both survival flags: the flag changes the count for the baiter but
// not for the boss.
INSTANTIATE_TEST_SUITE_P(
    States, LiveCountTest,
    testing::Values(LiveCase{INACTIVE, 0, 0}, LiveCase{WARPING, 0, 1}, LiveCase{SEARCHING, 0, 1},
                    LiveCase{SPOTTED, 0, 0}, LiveCase{DESCENDING, 0, 1},
                    LiveCase{ASCENDING, 0, 1}, LiveCase{ABDUCTING, 0, 1},
                    LiveCase{AGGRESSIVE, 0, 0}, LiveCase{MUTATED, 0, 1}, LiveCase{BAITER, 0, 0},
                    LiveCase{BAITER, 1, 1}, LiveCase{BIT, 0, 0}, LiveCase{POD, 0, 0},
                    LiveCase{PODLET, 0, 0}, LiveCase{BOSS, 0, 1}, LiveCase{BOSS, 1, 1},
                    LiveCase{EXPLODING, 0, 1}, LiveCase{DEAD, 0, 0}));

TEST_F(WavesTest, WaveRuleStartsAFurtherWaveWhenFewAreLive) {
    waves_done = 0; // row 1: threshold 2, six further waves
    // The threshold is strict: 2 live aliens start nothing, 1 does.
    EXPECT_EQ(printed([] { wave_rule(2); }), "");
    EXPECT_EQ(waves_done, 0);
    const std::string out = printed([] { wave_rule(1); });
    // A further wave creates its landers first, in slots 0 to 3, so the bit reports slot 4.
    EXPECT_EQ(out, "init_next_wave() Adding  4 landers\ncreate bit  4\nWAVE# 1 -  4 new landers\n");
    EXPECT_EQ(waves_done, 1);
    EXPECT_EQ(count_state(WARPING), 4);
    waves_done = current_spec().extra_waves;
    // Once all further waves are used up, even a count of 0 starts nothing.
    EXPECT_EQ(printed([] { wave_rule(0); }), "");
}

TEST_F(WavesTest, FullTableCreatesNothingButStillCountsAndPrints) {
    current_level = 7; // row 8: 50 landers per wave, 4 pods
    fill_table();
    for (auto create : {create_lander, create_baiter, create_pod, create_bit}) {
        EXPECT_FALSE(create());
    }
    // init_next_wave returns the planned size of the wave, 50, even though no lander found a slot.
    EXPECT_EQ(printed([] { EXPECT_EQ(init_next_wave(), 50); }),
              "init_next_wave() Adding  50 landers\n");
    EXPECT_EQ(printed([] { EXPECT_FALSE(create_boss()); }), "CREATE BOSS\n");
    // create_podlets, by contrast, returns the number really created.
    EXPECT_EQ(printed([] { EXPECT_EQ(create_podlets(0, 0), 0); }), "Created  0 podlets\n");
    EXPECT_EQ(count_state(SPOTTED), MAX_ALIENS);
}

TEST_F(WavesTest, GatheringFillsTheTableAndTheRestFailsSilently) {
    current_level = 7;
    printed([] { init_landers(); });
    EXPECT_EQ(count_state(POD), 4);
    EXPECT_EQ(count_state(BIT), 2);
    EXPECT_EQ(count_state(WARPING), 50);
    const std::string more = printed([] { EXPECT_EQ(init_next_wave(), 50); });
    EXPECT_EQ(count_state(INACTIVE), 0);
    // Of the 80 slots the first gathering takes 56 (4 pods, 2 bits, 50 landers), which leaves 24
    // for the next 50 landers: 50 + 24 = 74.
    EXPECT_EQ(count_state(WARPING), 74);
    EXPECT_EQ(more, "init_next_wave() Adding  50 landers\n");
}

TEST_F(WavesTest, ThreeFreeSlotsTakeThreePodlets) {
    fill_table();
    aliens[5].state = INACTIVE;
    aliens[40].state = INACTIVE;
    // Slot 79 is the last one, so the search has to run to the very end of the table.
    aliens[79].state = INACTIVE;
    EXPECT_EQ(printed([] { EXPECT_EQ(create_podlets(to_fixed(50), to_fixed(60)), 3); }),
              "Created  3 podlets\n");
    for (int slot : {5, 40, 79}) {
        EXPECT_EQ(aliens[slot].state, PODLET);
        EXPECT_EQ(aliens[slot].y, to_fixed(60));
    }
}

TEST_F(WavesTest, BossHasItsLifeBoxAndAnnouncesItself) {
    current_level = 3;
    aliens[0].state = SPOTTED;
    EXPECT_EQ(printed([] { EXPECT_TRUE(create_boss()); }), "CREATE BOSS\n");
    const Alien &b = aliens[1];
    EXPECT_EQ(b.state, BOSS);
    EXPECT_EQ(b.life, 48);
    EXPECT_EQ(b.box_x, to_fixed(10));
    EXPECT_EQ(b.box_y, to_fixed(7));
    EXPECT_EQ(b.box_w, to_fixed(43));
    EXPECT_EQ(b.box_h, to_fixed(20));
    EXPECT_GE(b.y >> 16, 1200);
}

TEST_F(WavesTest, PodStartsWithDiagonalSpeedsOfTwoPixels) {
    printed([] { create_pod(); });
    // Either sign is accepted, but each axis must have exactly two pixels of speed, which makes
    // the path diagonal.
    EXPECT_EQ(abs(aliens[0].xspeed), to_fixed(2));
    EXPECT_EQ(abs(aliens[0].yspeed), to_fixed(2));
    EXPECT_LE(aliens[0].y >> 16, 0);
    EXPECT_GE(aliens[0].y >> 16, -99);
}

// A baiter in a slot a lander used keeps the lander's steering period; the
// other fields it does not set carry over too.
TEST_F(WavesTest, BaiterInAReusedSlotInheritsTheLandersTimerReload) {
    current_level = 1;
    ASSERT_TRUE(create_lander());
    Alien &a = aliens[0];
    a.timer_reload = current_spec().retarget_period; // it had found a target
    a.angle = to_fixed(77);
    a.frame = 13;
    a.state = DEAD;
    // dead_step frees the DEAD slot without wiping it, so create_baiter below takes slot 0 again
    // and finds the old fields.
    dead_step(0, view);
    ASSERT_TRUE(create_baiter());
    EXPECT_EQ(a.state, BAITER);
    EXPECT_EQ(a.timer_reload, 20);
    EXPECT_EQ(a.angle, to_fixed(77));
    EXPECT_EQ(a.frame, 13);
    EXPECT_EQ(a.box_y, to_fixed(6));
    a.timer = 0;
    baiter_step(0, view);
    // With the timer at 0, the step sets it to the reload plus a random 0 to 99, less 16: from 20
    // + 0 - 16 = 4 up to 20 + 99 - 16 = 103.
    EXPECT_GE(a.timer, 20 - 16);
    EXPECT_LT(a.timer, 20 + 100 - 16);
    // A baiter in a never-used slot re-aims after 0..99 frames' worth.
    ASSERT_TRUE(create_baiter());
    EXPECT_EQ(aliens[1].timer_reload, 0);
}

// The reload field is the timer value expected right after the baiter has come.
struct BaiterTimerCase {
    int level;
    int survival;
    int reload;
};

std::ostream &operator<<(std::ostream &os, const BaiterTimerCase &c) {
    return os << "level index " << c.level << (c.survival ? ", survival" : "");
}

class BaiterTimerTest : public WavesTest, public testing::WithParamInterface<BaiterTimerCase> {};

TEST_P(BaiterTimerTest, BaiterComesWhenTheTimerRunsOut) {
    const BaiterTimerCase c = GetParam();
    current_level = c.level;
    survival_wave = c.survival;
    // From 2, the first step leaves 1 and creates nothing; the second reaches 0 and brings the
    // baiter.
    baiter_timer = 2;
    baiter_timer_step();
    EXPECT_EQ(count_state(BAITER), 0);
    baiter_timer_step();
    EXPECT_EQ(count_state(BAITER), 1);
    EXPECT_EQ(baiter_timer, c.reload);
}

// The reload is 3000 divided by the row number, rounded down: 3000 / 1, 3000 / 2 = 1500, 3000 / 21
// = 142. In the survival case it is 100, where the division would give 600.
INSTANTIATE_TEST_SUITE_P(Levels, BaiterTimerTest,
                         testing::Values(BaiterTimerCase{0, 0, 3000}, BaiterTimerCase{1, 0, 1500},
                                         BaiterTimerCase{20, 0, 142}, BaiterTimerCase{4, 1, 100}));

TEST_F(WavesTest, FullTableLeavesTheBaiterTimerRunningOut) {
    fill_table();
    baiter_timer = 1;
    baiter_timer_step();
    baiter_timer_step();
    // The timer passes 0 and keeps falling while there is no free slot. It is reloaded only when a
    // baiter is really created, so a check for exactly 0 would miss the slot freed below.
    EXPECT_EQ(baiter_timer, -1);
    aliens[30].state = INACTIVE;
    baiter_timer_step();
    EXPECT_EQ(aliens[30].state, BAITER);
    EXPECT_EQ(baiter_timer, BAITER_TIMER_START);
}

} // namespace
