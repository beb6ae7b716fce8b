// The screens outside play, driven pass by pass with scripted buttons on the
// headless page: the title's level choice and quit, the pause menu's volumes
// and saving rules, the control setup's claims, and the level-complete row.
#include <allegro.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sfx.h"
#include "display/assets.h"
#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "ui/control_setup.h"
#include "ui/level_complete.h"
#include "ui/pause_menu.h"
#include "ui/screen_art.h"
#include "ui/title.h"

namespace {

// Drives the title, pause menu, control setup and level-complete screens with scripted buttons,
// then checks the globals, stored settings, pixels or printed text they leave behind. The title
// and pause menu are stepped one pass at a time under a held button mask; the control setup and
// level-complete screens run their own loops, so they are fed a mask or a list of masks
// beforehand. Because the screens work on shared globals such as button_map, menu_row and the
// volumes, ScreenTest resets them before each of its tests, and the other fixtures run its SetUp
// first and its TearDown last.
uint32_t bit(Button b) { return uint32_t{1} << button_index(b); }

// Indexed by button_index, holding an action number. Action 4 stands twice because two buttons
// share it, so the fourteen buttons cover thirteen actions, 0 to 12.
constexpr int BUILT_IN_MAP[NUM_BUTTONS] = {2, 0, 1, 3, 7, 6, 5, 4, 4, 8, 9, 10, 11, 12};

// A fresh in-memory settings file, the built-in button map, default volumes,
// and the menu's remembered row and flag cleared; restores the map after.
class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless_init(true));
        load_screen_images();
        set_config_data("", 0);
        // The live map and string are copied out before the defaults go in; the other way round,
        // TearDown would restore the test's own values.
        memcpy(saved_map, button_map, sizeof saved_map);
        memcpy(saved_string, control_string, sizeof saved_string);
        memcpy(button_map, BUILT_IN_MAP, sizeof button_map);
        snprintf(control_string, sizeof control_string, "%s", DEFAULT_CONTROL);
        effects_volume = 50;
        music_volume = 50;
        music_playing = 1;
        menu_row = 0;
        settings_dirty = 0;
    }
    void TearDown() override {
        clear_scripted_buttons();
        memcpy(button_map, saved_map, sizeof saved_map);
        memcpy(control_string, saved_string, sizeof saved_string);
        effects_volume = music_volume = 50;
        // sample_volume is derived from effects_volume, so it is recomputed after the reset above;
        // a test may have moved either one.
        sample_volume = sample_volume_for(effects_volume);
        music_playing = 1;
        menu_row = 0;
        settings_dirty = 0;
    }
    int saved_map[NUM_BUTTONS];
    char saved_string[CONTROL_STRING_SIZE];
};

// --- title ---------------------------------------------------------------------

// One title visit with its panels, driven pass by pass.
class TitleTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The visit's two panels belong to this fixture and are freed in TearDown, before the base
        // class restores the globals.
        visit = {TITLE_RUNNING, 0, 0, create_bitmap(80, 14), create_bitmap(80, 14)};
    }
    void TearDown() override {
        destroy_bitmap(visit.score_panel);
        destroy_bitmap(visit.level_panel);
        ScreenTest::TearDown();
    }
    // Runs `passes` passes with `buttons` held; returns the levels seen after each.
    std::vector<int> hold(uint32_t buttons, int passes) {
        // The buttons stay held after the call returns. The loop stops once a pass ends the visit,
        // so the returned list can be shorter than `passes`, and it is empty if the visit had
        // already ended.
        set_scripted_buttons(buttons);
        std::vector<int> levels;
        for (int i = 0; i < passes && visit.result == TITLE_RUNNING; i++) {
            title_pass(visit);
            levels.push_back(current_level);
        }
        return levels;
    }
    TitleVisit visit;
};

// Left alone, the title is never the same picture a second apart (nor a
// quarter of one, the chrome's own period): a passer-by sees it live.
TEST_F(TitleTest, NeverStillToAPasserBy) {
    // 300 passes give 240 pairs a second apart, and each of those starting passes is also compared
    // with the one 15 later.
    constexpr int PASSES = 300, SECOND = 60, CHROME_PERIOD = 15;
    std::vector<uint32_t> sums;
    set_scripted_buttons(0);
    for (int i = 0; i < PASSES; i++) {
        title_pass(visit);
        const BITMAP *page = shown_page();
        // Folds the page into one number by xor and multiply. The result depends on pixel order,
        // so a moved picture counts as a changed one, and unsigned overflow simply wraps. Rows are
        // read as 16-bit pixels, which the page's colour depth must match.
        uint32_t sum = 2166136261u;
        for (int y = 0; y < page->h; y++) {
            const uint16_t *row = reinterpret_cast<const uint16_t *>(page->line[y]);
            for (int x = 0; x < page->w; x++) sum = (sum ^ row[x]) * 16777619u;
        }
        sums.push_back(sum);
    }
    int same = 0;
    // Bounding the longer distance also keeps p + CHROME_PERIOD inside the list.
    for (int p = 0; p + SECOND < PASSES; p++) {
        if (sums[p] == sums[p + SECOND]) same++;
        if (sums[p] == sums[p + CHROME_PERIOD]) same++;
    }
    EXPECT_EQ(same, 0) << "passes that looked the same a second or a chrome period later";
}

TEST_F(TitleTest, UpIsRefusedAtTheBestLevelButStillCoolsDown) {
    best_level = 0;
    current_level = 0;
    hold(bit(Button::JOY_UP), 1);
    EXPECT_EQ(current_level, 0);
    // The full cooldown is set even though the level did not move, and the next step depends on
    // it.
    EXPECT_EQ(visit.cooldown, TITLE_COOLDOWN_PASSES);
    // Down is ignored during the cooldown's remaining passes.
    best_level = 5;
    current_level = 3;
    const std::vector<int> seen = hold(bit(Button::JOY_DN), 5);
    // The refused press left a cooldown of five passes: four leave the level at 3, and the fifth
    // brings the cooldown to zero and steps down to 2.
    EXPECT_EQ(seen, (std::vector<int>{3, 3, 3, 3, 2}));
}

TEST_F(TitleTest, HeldUpRaisesOneLevelEveryFifthPassUpToTheBest) {
    best_level = 10;
    current_level = 0;
    const std::vector<int> seen = hold(bit(Button::JOY_UP), 80);
    for (int pass = 0; pass < 80; pass++) {
        // With a cooldown of 5, passes 0 to 4 show level 1, passes 5 to 9 show 2, and pass 45
        // reaches 10. From pass 50 on the formula gives 11 and more, so those passes test the cap.
        const int expected = pass / TITLE_COOLDOWN_PASSES + 1;
        EXPECT_EQ(seen[pass], expected > 10 ? 10 : expected) << "pass " << pass;
    }
    // The panel shows the index plus one.
    BITMAP *expected = create_bitmap(80, 14);
    render_level_panel(expected);
    current_level = 10;
    BITMAP *eleven = create_bitmap(80, 14);
    render_level_panel(eleven);
    // The panel title_pass kept up to date must match a fresh render for level index 10, pixel for
    // pixel. The ASSERT stops at the first difference instead of reporting up to 1120 of them.
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < 80; x++)
            ASSERT_EQ(getpixel(visit.level_panel, x, y), getpixel(eleven, x, y));
    destroy_bitmap(expected);
    destroy_bitmap(eleven);
}

TEST_F(TitleTest, ALevelAboveTheBestCanOnlyGoDown) {
    best_level = 3;
    current_level = 7;  // as -L 8 would offer it
    hold(bit(Button::JOY_UP), 6);
    EXPECT_EQ(current_level, 7);
    // The sixth pass of held up was refused as well and began a new cooldown, which would swallow
    // the single down pass below.
    visit.cooldown = 0;
    hold(bit(Button::JOY_DN), 1);
    EXPECT_EQ(current_level, 6);
}

TEST_F(TitleTest, ResultsOfTheButtons) {
    // `level` is the level expected after one pass that starts from level 2 with a best of 5, so
    // an up press has room to show.
    struct Case {
        const char *what;
        uint32_t buttons;
        int result;
        int level;
    } cases[] = {
        {"one weapon button does nothing", bit(Button::VOL_L), TITLE_RUNNING, 2},
        {"the other alone neither", bit(Button::VOL_R), TITLE_RUNNING, 2},
        {"both quit", bit(Button::VOL_L) | bit(Button::VOL_R), TITLE_QUIT, 2},
        {"START plays", bit(Button::START), TITLE_PLAY, 2},
        {"START with up changes the level instead", bit(Button::START) | bit(Button::JOY_UP),
         TITLE_RUNNING, 3},
        {"fire does nothing", bit(Button::KEY_A), TITLE_RUNNING, 2},
    };
    for (const Case &c : cases) {
        // hold() runs no pass unless the visit is running, so a case that quit or played would
        // leave the following ones untested.
        visit.result = TITLE_RUNNING;
        visit.cooldown = 0;
        best_level = 5;
        current_level = 2;
        hold(c.buttons, 1);
        EXPECT_EQ(visit.result, c.result) << c.what;
        EXPECT_EQ(current_level, c.level) << c.what;
    }
}

// The menu opened from the title is left with START, which is then still
// held as the title comes back: that press left the menu and must not start
// a game as well. Let go and pressed again, START plays.
int menu_flips = 0;  // flips since SELECT opened the menu
void press_start_in_the_menu(BITMAP *) {
    if (++menu_flips == 4) set_scripted_buttons(bit(Button::START));
}

TEST_F(TitleTest, StartThatLeftTheMenuStartsNoGameUntilPressedAgain) {
    visit.cooldown = 0;
    menu_flips = 0;
    set_flip_watcher(press_start_in_the_menu);
    hold(bit(Button::SELECT), 1);  // the menu runs inside this pass until START
    set_flip_watcher(nullptr);
    ASSERT_GE(menu_flips, 4) << "the menu did not open";
    hold(bit(Button::START), 30);  // held on for half a second
    EXPECT_EQ(visit.result, TITLE_RUNNING) << "the START that left the menu started a game";
    hold(0, 1);
    hold(bit(Button::START), 1);
    EXPECT_EQ(visit.result, TITLE_PLAY);
}

TEST_F(TitleTest, ChromeScrollsByEightAndWrapsAfter112) {
    set_scripted_buttons(0);
    std::vector<int> seen;
    for (int i = 0; i < 16; i++) {
        title_pass(visit);
        seen.push_back(visit.scroll);
    }
    // The offsets 0 to 112 in steps of 8 make fifteen states, which is the 15-pass period
    // NeverStillToAPasserBy compares against.
    EXPECT_EQ(seen, (std::vector<int>{8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112,
                                      0, 8}));
}

// --- pause menu ------------------------------------------------------------------

// A menu visit that began with the volumes as they are now.
class MenuTest : public ScreenTest {
  protected:
    // The volumes are recorded as the visit's entry values; saving writes a volume only if it
    // differs from its entry value.
    MenuVisit begin() { return MenuVisit{0, effects_volume, music_volume}; }
    // One pass with `buttons` held; true when START closed the menu.
    bool pass(MenuVisit &visit, uint32_t buttons) {
        set_scripted_buttons(buttons);
        return pause_pass(visit);
    }
    // Whether the settings hold a "user" key.
    static bool stored(const char *key) {
        // The null default comes back only when the key is missing, which tells an unwritten
        // setting from one stored with some value.
        return get_config_string("user", key, nullptr) != nullptr;
    }
    // Highlights the save row, engaged on the next pass with SELECT.
    void save(MenuVisit &visit) {
        menu_row = ROW_SAVE;
        // Starts the pass with nothing engaged, whatever earlier passes left in the visit.
        visit.active = 0;
        pass(visit, bit(Button::SELECT));
    }
};

TEST_F(MenuTest, SavingWritesOnlyTheControlStringWhenOnlyItChanged) {
    MenuVisit visit = begin();
    snprintf(control_string, sizeof control_string, "%s", "><IDSBHFFi()ET");
    // The string was changed behind the menu's back, so the flag is raised by hand; without it the
    // save row does nothing, as SaveIsDisabledUntilSomethingChanges shows.
    settings_dirty = 1;
    save(visit);
    EXPECT_STREQ(get_config_string("user", "control", ""), "><IDSBHFFi()ET");
    EXPECT_FALSE(stored("sfx"));
    EXPECT_FALSE(stored("mus"));
    EXPECT_EQ(settings_dirty, 0);
    EXPECT_EQ(menu_row, ROW_EFFECTS) << "saving brings the highlight back to the top";
}

TEST_F(MenuTest, AVolumeChangedAndChangedBackIsNotWritten) {
    MenuVisit visit = begin();
    // SetUp left the highlight on the effects row, where one pass of right or left moves the
    // volume by 2.
    pass(visit, bit(Button::JOY_R));
    EXPECT_EQ(effects_volume, 52);
    pass(visit, bit(Button::JOY_L));
    EXPECT_EQ(effects_volume, 50);
    EXPECT_EQ(settings_dirty, 1) << "a change back is still a change";
    // Two tests apply here: the raised flag lets the save go ahead, but 50 equals the entry value,
    // so no volume is written.
    save(visit);
    EXPECT_FALSE(stored("sfx"));
    EXPECT_FALSE(stored("mus"));
    EXPECT_FALSE(stored("control")) << "the default string equals what is read";
}

TEST_F(MenuTest, AChangedVolumeIsWrittenAndTheRowIsRemembered) {
    MenuVisit visit = begin();
    for (int i = 0; i < 3; i++) pass(visit, bit(Button::JOY_R));
    EXPECT_FALSE(pass(visit, 0));
    menu_row = ROW_MUSIC;
    EXPECT_TRUE(pass(visit, bit(Button::START))) << "START closes the menu";
    MenuVisit again = begin();
    // begin() recorded 56, the volume already reached, and saving would then see no change.
    // Putting back 50 makes the 56 count as changed.
    again.entry_effects = 50;  // the first visit's start
    pass(again, 0);
    EXPECT_EQ(menu_row, ROW_MUSIC) << "the row is kept between visits";
    save(again);
    // Three steps of 2 from 50 give 56; the default of -1 shows up if the key was not written.
    EXPECT_EQ(get_config_int("user", "sfx", -1), 56);
}

TEST_F(MenuTest, MusicAtZeroPausesAndTwoResumesOnTheNextPass) {
    music_volume = 2;
    menu_row = ROW_MUSIC;
    MenuVisit visit = begin();
    // The step from 2 to 0 pauses the music within the same pass.
    pass(visit, bit(Button::JOY_L));
    EXPECT_EQ(music_volume, 0);
    EXPECT_EQ(music_playing, 0);
    // This pass looks at the volume while it is still 0 and only then raises it to 2, so the
    // resume has to wait for the pass after it.
    pass(visit, bit(Button::JOY_R));
    EXPECT_EQ(music_volume, 2);
    EXPECT_EQ(music_playing, 0) << "the resume test comes before the step";
    pass(visit, 0);
    EXPECT_EQ(music_playing, 1);
}

TEST_F(MenuTest, LeftAndRightTogetherOnEffectsCancelButMarkTheChange) {
    MenuVisit visit = begin();
    // Both steps of 2 are applied in the one pass, so the volume ends where it began, yet the flag
    // is raised as for any other change.
    pass(visit, bit(Button::JOY_L) | bit(Button::JOY_R));
    EXPECT_EQ(effects_volume, 50);
    EXPECT_EQ(settings_dirty, 1);
}

TEST_F(MenuTest, VolumesStopAtTheirEnds) {
    struct Case {
        int start;
        uint32_t buttons;
        int passes;
        int end;
    } cases[] = {
        {50, bit(Button::JOY_R), 40, 100}, {51, bit(Button::JOY_R), 40, 99},
        {50, bit(Button::JOY_L), 40, 0},   {51, bit(Button::JOY_L), 40, 1},
    };
    // Forty steps of 2 are more than enough to reach either end from the middle. An odd start
    // shows that a step which would overshoot is dropped, not clamped: 51 climbs to 99 and stays,
    // and falls to 1 and stays.
    for (const Case &c : cases) {
        effects_volume = c.start;
        MenuVisit visit = begin();
        for (int i = 0; i < c.passes; i++) pass(visit, c.buttons);
        EXPECT_EQ(effects_volume, c.end) << "from " << c.start;
    }
}

TEST_F(MenuTest, EffectsFiftyGivesSampleVolumeNineteen) {
    effects_volume = 46;
    // Cleared so that the 19 expected below can only come from the menu's passes, which go from 46
    // through 48 to 50.
    sample_volume = 0;
    MenuVisit visit = begin();
    pass(visit, bit(Button::JOY_R));
    pass(visit, bit(Button::JOY_R));
    EXPECT_EQ(effects_volume, 50);
    EXPECT_EQ(sample_volume, 19);
}

// Up, down and the engage toggle act once a press: a press held over several
// passes (a slow finger, or a key whose release arrives late, as under Wine)
// moved the highlight to the end, or engaged a row and let it go again.
TEST_F(MenuTest, AHeldPressMovesAndEngagesOnce) {
    MenuVisit visit = begin();
    menu_row = ROW_SAVE;
    for (int i = 0; i < 3; i++) pass(visit, bit(Button::JOY_UP));
    EXPECT_EQ(menu_row, ROW_CONTROLS) << "one row for one press";
    pass(visit, 0);
    pass(visit, bit(Button::JOY_UP));
    EXPECT_EQ(menu_row, ROW_MUSIC) << "a second press, a second row";
    menu_row = ROW_SAVE;
    visit.active = 0;
    for (int i = 0; i < 2; i++) pass(visit, bit(Button::SELECT));
    EXPECT_EQ(visit.active, 1) << "engaged once, not engaged and let go";
    // What was held as the menu opened counts once let go.
    MenuVisit opened = {0, effects_volume, music_volume, ~ActionBits{0}, 0};
    menu_row = ROW_SAVE;
    pass(opened, bit(Button::JOY_UP));
    EXPECT_EQ(menu_row, ROW_SAVE);
    pass(opened, 0);
    pass(opened, bit(Button::JOY_UP));
    EXPECT_EQ(menu_row, ROW_CONTROLS);
    // Held on, a direction repeats after a pause: down from the top to the
    // last row in one long press.
    menu_row = ROW_EFFECTS;
    pass(visit, 0);
    for (int i = 0; i < 12; i++) pass(visit, bit(Button::JOY_DN));
    EXPECT_EQ(menu_row, ROW_SAVE);
}

TEST_F(MenuTest, SaveIsDisabledUntilSomethingChanges) {
    MenuVisit visit = begin();
    menu_row = ROW_SAVE;
    pass(visit, bit(Button::SELECT));
    EXPECT_EQ(visit.active, 1) << "engaged";
    // A save that goes through moves the highlight to ROW_EFFECTS, so a row that stays put means
    // nothing was saved.
    EXPECT_EQ(menu_row, ROW_SAVE) << "but nothing to save, so nothing happens";
    EXPECT_FALSE(stored("control"));
}

// --- control setup ------------------------------------------------------------------

TEST_F(ScreenTest, ClaimsRefuseAButtonTakenInThisPassOnly) {
    // The second argument is the step within one pass through the prompts. Step 0 begins a new
    // pass and forgets earlier claims; a refused claim returns -1.
    EXPECT_EQ(claim_button(3, 0), 3);
    EXPECT_EQ(claim_button(5, 1), 5);
    EXPECT_EQ(claim_button(3, 2), -1);
    EXPECT_EQ(claim_button(5, 3), -1);
    EXPECT_EQ(claim_button(5, 0), 5) << "a new pass frees every button";
    EXPECT_EQ(claim_button(3, 1), 3);
    EXPECT_EQ(claim_button(99, 1), -1) << "no such button";
}

// Runs the setup screen on a script of held buttons and returns its stdout.
std::string run_setup(const std::vector<uint32_t> &script) {
    // The script is handed over as a bare pointer; the caller's vector outlives the screen, which
    // finishes before this function returns.
    set_button_script(script.data(), static_cast<int>(script.size()));
    testing::internal::CaptureStdout();
    control_setup_screen(ROW_CONTROLS);
    return testing::internal::GetCapturedStdout();
}

TEST_F(ScreenTest, SetupGivesThirteenButtonsAnActionAndLeavesTheFourteenth) {
    // Prompt order: rotate -, rotate +, thrust, reverse, fire, hyperspace,
    // blast, shield, second thrust, SELECT, START, weapon <, weapon >.
    const std::vector<uint32_t> script = {
        0,  // the button that engaged the setup is up
        bit(Button::JOY_R), bit(Button::JOY_L),  bit(Button::JOY_UP), bit(Button::JOY_DN),
        bit(Button::KEY_B), bit(Button::KEY_Y),  bit(Button::SHO_R),  bit(Button::SHO_L),
        bit(Button::KEY_X), bit(Button::SELECT), bit(Button::START),  bit(Button::VOL_L),
        bit(Button::VOL_R),
    };
    button_map[button_index(Button::KEY_A)] = ACTION_HYPERSPACE;  // its action before
    const std::string out = run_setup(script);
    EXPECT_STREQ(control_string, "I><DSBH.Fi()ET");
    EXPECT_EQ(button_map[button_index(Button::JOY_L)], ACTION_ROTATE_POS);
    EXPECT_EQ(button_map[button_index(Button::KEY_B)], ACTION_FIRE);
    EXPECT_EQ(button_map[button_index(Button::KEY_A)], ACTION_HYPERSPACE)
        << "the button left out keeps its earlier action";
    EXPECT_NE(out.find("\nRotate -ve (<) = JOY_R\n"
                       "                                    ^<>vLRYABX-+SS\n"
                       "                                    ..<...........\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("User controls 'I><DSBH.Fi()ET'\n"), std::string::npos);
    EXPECT_EQ(out.find("BUTTON ALREADY IN USE"), std::string::npos);
}

TEST_F(ScreenTest, TheSecondThrustNeedsAButtonOfItsOwn) {
    const std::vector<uint32_t> script = {
        0,
        bit(Button::JOY_L),  bit(Button::JOY_R), bit(Button::JOY_UP), bit(Button::JOY_DN),
        bit(Button::KEY_A),  bit(Button::KEY_Y), bit(Button::SHO_R),  bit(Button::SHO_L),
        bit(Button::JOY_UP),  // the first thrust button again: refused
        bit(Button::JOY_UP),  // still held: refused again
        bit(Button::KEY_X),  bit(Button::SELECT), bit(Button::START), bit(Button::VOL_L),
        bit(Button::VOL_R),
    };
    const std::string out = run_setup(script);
    size_t refusals = 0;
    for (size_t at = out.find("BUTTON ALREADY IN USE\n"); at != std::string::npos;
         at = out.find("BUTTON ALREADY IN USE\n", at + 1))
        refusals++;
    EXPECT_EQ(refusals, 2u);
    EXPECT_STREQ(control_string, "I<>DSBHF.i()ET");
}

// The button that engaged the setup from the pause menu, still held as the
// setup opens (a long press, or under Wine a release that came late), is not
// taken for the first action: it counts once it is let go.
TEST_F(ScreenTest, TheButtonThatOpenedTheSetupIsNotTakenForTheFirstAction) {
    const std::vector<uint32_t> script = {
        bit(Button::SELECT), bit(Button::SELECT), 0,
        bit(Button::JOY_R), bit(Button::JOY_L),  bit(Button::JOY_UP), bit(Button::JOY_DN),
        bit(Button::KEY_B), bit(Button::KEY_Y),  bit(Button::SHO_R),  bit(Button::SHO_L),
        bit(Button::KEY_X), bit(Button::SELECT), bit(Button::START),  bit(Button::VOL_L),
        bit(Button::VOL_R),
    };
    const std::string out = run_setup(script);
    EXPECT_NE(out.find("\nRotate -ve (<) = JOY_R\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("BUTTON ALREADY IN USE"), std::string::npos) << out;
    EXPECT_STREQ(control_string, "I><DSBH.Fi()ET");
}

// --- level complete --------------------------------------------------------------------

TEST(LevelCompleteRow, FiguresStandCentredTenPixelsApart) {
    // The cases fit a first figure at 160 - 10 * (n / 2) in whole numbers: ten survivors start at
    // 110, and the last stands 90 further on, at 200.
    struct Case {
        int survivors;
        int first_x, last_x;
    } cases[] = {{1, 160, 160}, {2, 150, 160}, {10, 110, 200}};
    for (const Case &c : cases) {
        EXPECT_EQ(survivor_x(0, c.survivors), c.first_x) << c.survivors;
        EXPECT_EQ(survivor_x(c.survivors - 1, c.survivors), c.last_x) << c.survivors;
    }
}

TEST_F(ScreenTest, BounceRipplesAcrossTheRow) {
    struct Case {
        int survivors;
        // The row shares one Bounce, which moves a step for each figure drawn. A full swing of p
        // from 0 to 60 and back takes 120 steps: 120 passes for one figure, 12 for ten.
        int passes_per_cycle;  // passes until p is back at 0 going up
    } cases[] = {{0, 0}, {1, 120}, {10, 12}};
    for (const Case &c : cases) {
        Bounce b = {0, 1};
        // On a black page, any pixel that is not zero afterwards was put there by the figures.
        clear_to_color(draw_page(), makecol(0, 0, 0));
        draw_survivors(b, c.survivors);
        int drawn = 0;
        for (int y = 0; y < SCREEN_H_PX; y++)
            for (int x = 0; x < SCREEN_W_PX; x++) drawn += getpixel(draw_page(), x, y) != 0;
        if (c.survivors == 0) {
            EXPECT_EQ(drawn, 0) << "no figures without survivors";
            EXPECT_EQ(b.p, 0);
            continue;
        }
        EXPECT_GT(drawn, 0);
        // Counts from 1 because the draw that was checked for pixels was already the first pass of
        // the cycle.
        for (int pass = 1; pass < c.passes_per_cycle; pass++) draw_survivors(b, c.survivors);
        EXPECT_EQ(b.p, 0) << c.survivors << " survivors";
        EXPECT_EQ(b.v, 1) << c.survivors << " survivors";
    }
    // One survivor: the top of the bounce is y 160 + 60 / 2.
    Bounce one = {0, 1};
    int lowest = 0;
    for (int pass = 0; pass < 120; pass++) {
        draw_survivors(one, 1);
        // Screen y grows downwards, so the largest value found is the lowest point reached.
        if (160 + one.p / 2 > lowest) lowest = 160 + one.p / 2;
    }
    EXPECT_EQ(lowest, 190);
}

TEST_F(ScreenTest, LevelCompleteAnswersOnlyThePhysicalSelectOrStart) {
    // KEY_A now carries START and START carries fire: the screen must wait
    // through KEY_A and leave on the physical START.
    button_map[button_index(Button::KEY_A)] = ACTION_START;
    button_map[button_index(Button::START)] = ACTION_FIRE;
    // Twenty passes of KEY_A, then the real START on the 21st. A screen that followed the mapped
    // actions would leave on the first pass, with entries left in the script.
    std::vector<uint32_t> script(20, bit(Button::KEY_A));
    script.push_back(bit(Button::START));
    set_button_script(script.data(), static_cast<int>(script.size()));
    const unsigned long flips_before = flips_done;
    live_humanoids = 3;
    level_complete_screen();
    EXPECT_EQ(button_script_left(), 0) << "left before the physical START";
    EXPECT_GE(flips_done - flips_before, 21u) << "one flip per pass at least";
}

TEST_F(ScreenTest, LevelCompleteStopsTheEngineAtOnce) {
    SAMPLE *engine = sound_table[SND_SHIP_THRUST].sample;
    ASSERT_NE(engine, nullptr);
    // Played as a loop, so the sample cannot run out by itself and silence afterwards must come
    // from the screen.
    const int voice = play_sample(engine, 100, 128, 1000, 1);
    if (voice < 0) GTEST_SKIP() << "no voices without a sound device";
    set_scripted_buttons(bit(Button::START));
    level_complete_screen();
    // Looks through the voice numbers 0 to 255 and not just the one returned, so a copy of the
    // engine playing on another voice would be caught too.
    for (int v = 0; v < 256; v++) EXPECT_NE(voice_check(v), engine) << "voice " << v;
}

} // namespace

namespace {

// --- the window's close button ---------------------------------------------------------

struct WindowClosed {};

// Stands in for the shell's quit: unwinds back to the test.
void throw_on_close() { throw WindowClosed{}; }

// Installs the throwing handler and presses the close button; undoes both after.
class CloseTest : public ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The handler is in place before the request is raised; TearDown withdraws the request
        // before it removes the handler.
        set_close_handler(throw_on_close);
        set_close_requested(true);
    }
    void TearDown() override {
        set_close_requested(false);
        set_close_handler(nullptr);
        ScreenTest::TearDown();
    }
};

TEST_F(CloseTest, EveryScreenEndsAtTheNextFlipOrWait) {
    set_scripted_buttons(0);
    // Built by hand because this fixture has no title visit of its own. EXPECT_THROW catches the
    // exception, so the panels are still freed below.
    TitleVisit visit = {TITLE_RUNNING, 0, 0, create_bitmap(80, 14), create_bitmap(80, 14)};
    EXPECT_THROW(title_pass(visit), WindowClosed) << "title";
    destroy_bitmap(visit.score_panel);
    destroy_bitmap(visit.level_panel);
    MenuVisit menu = {0, 50, 50};
    EXPECT_THROW(pause_pass(menu), WindowClosed) << "pause menu";
}

TEST_F(CloseTest, AnUnfinishedControlSetupLeavesTheMappingInForce) {
    // The first prompt is answered, then the screen waits for the second
    // while the window is closed from outside.
    set_close_requested(false);
    const uint32_t script[] = {0, uint32_t{1} << button_index(Button::JOY_R), 0};
    set_button_script(script, 3);
    snprintf(control_string, sizeof control_string, "%s", "I<>DSBHFFi()ET");
    int map_before[NUM_BUTTONS];
    memcpy(map_before, button_map, sizeof map_before);
    std::thread closer([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        set_close_requested(true);
    });
    testing::internal::CaptureStdout();
    EXPECT_THROW(control_setup_screen(ROW_CONTROLS), WindowClosed);
    const std::string out = testing::internal::GetCapturedStdout();
    closer.join();
    EXPECT_NE(out.find("Rotate -ve (<) = JOY_R"), std::string::npos) << "one answer was taken";
    EXPECT_STREQ(control_string, "I<>DSBHFFi()ET");
    EXPECT_EQ(memcmp(map_before, button_map, sizeof map_before), 0);
}

} // namespace
