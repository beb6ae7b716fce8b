// Input mapping: the built-in map, control strings of every length, the two
// raw button queries and the user settings read at start-up.
#include <allegro.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/music.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "shell/settings.h"

namespace {

// Each entry is the action number of one button, in the order of the control string's characters.
// JOY_UP comes first and holds 2, so pressing it sets bit 1 << 2 = 4 in read_actions. Action 4
// stands twice because KEY_A and KEY_B both fire.
constexpr int BUILT_IN_MAP[NUM_BUTTONS] = {2, 0, 1, 3, 7, 6, 5, 4, 4, 8, 9, 10, 11, 12};

uint32_t bit(Button b) {
    return uint32_t{1} << button_index(b);
}

// Keeps the map, the control string, the volumes and the settings as a test found them.
class InputTest : public ::testing::Test {
  protected:
    // Saves the globals first and then resets the map, so each test starts from the built-in map
    // whatever an earlier string left behind. The control string is saved but not reset, so a test
    // that depends on it has to set it.
    void SetUp() override {
        memcpy(saved_map, button_map, sizeof saved_map);
        memcpy(saved_string, control_string, sizeof saved_string);
        saved_music = music_volume;
        saved_effects = effects_volume;
        saved_sample = sample_volume;
        memcpy(button_map, BUILT_IN_MAP, sizeof button_map);
    }
    // Unscripts the buttons and puts the globals back, so neither a scripted press nor a remapped
    // button reaches the next test.
    void TearDown() override {
        clear_scripted_buttons();
        memcpy(button_map, saved_map, sizeof saved_map);
        memcpy(control_string, saved_string, sizeof saved_string);
        music_volume = saved_music;
        effects_volume = saved_effects;
        sample_volume = saved_sample;
        // A null value removes the entry from the library's configuration.
        // NoSettingsGiveDefaultsAndTheirLines depends on these three keys being absent.
        set_config_string("user", "control", nullptr);
        set_config_string("user", "mus", nullptr);
        set_config_string("user", "sfx", nullptr);
    }

    // Output of apply_control_string on control_string set to `text`.
    std::string apply(const char *text) {
        // snprintf cuts the text to the buffer and always terminates it. `text` must not point
        // into control_string, since source and target may not overlap.
        snprintf(control_string, sizeof control_string, "%s", text);
        // GoogleTest allows one stdout capture at a time, so each capture has to be fetched before
        // the next one starts.
        testing::internal::CaptureStdout();
        apply_control_string(control_string);
        return testing::internal::GetCapturedStdout();
    }

    int saved_map[NUM_BUTTONS];
    char saved_string[CONTROL_STRING_SIZE];
    int saved_music = 0, saved_effects = 0, saved_sample = 0;
};

TEST_F(InputTest, BuiltInMapGivesEachButtonItsAction) {
    struct Case {
        uint32_t buttons;
        ActionBits actions;
    };
    // Buttons go in as a mask and actions come out as a mask. JOY_UP and KEY_X map to 2 and 8,
    // giving 4 + 256 = 260. The last case holds all 14 buttons but expects 13 action bits, because
    // the two fire buttons share one.
    const Case cases[] = {
        {0, 0},
        {bit(Button::KEY_A) | bit(Button::KEY_B), 16}, // two fire buttons, one action
        {bit(Button::JOY_UP) | bit(Button::KEY_X), 260},
        {bit(Button::JOY_L) | bit(Button::JOY_UP), 1 | 4}, // a diagonal gives both
        {bit(Button::SHO_L), 1u << ACTION_SHIELD},
        {bit(Button::SHO_R), 1u << ACTION_SMART_BOMB},
        {bit(Button::KEY_Y), 1u << ACTION_HYPERSPACE},
        {bit(Button::VOL_L), 1u << ACTION_WEAPON_PREV},
        {bit(Button::VOL_R), 1u << ACTION_WEAPON_NEXT},
        {bit(Button::SELECT), 1u << ACTION_MENU},
        {bit(Button::START), 1u << ACTION_START},
        {(1u << NUM_BUTTONS) - 1, (1u << NUM_ACTIONS) - 1},
    };
    for (const Case &c : cases) {
        set_scripted_buttons(c.buttons);
        EXPECT_EQ(read_actions(), c.actions) << "buttons " << c.buttons;
    }
}

TEST_F(InputTest, FourteenCharacterStringMapsEveryButton) {
    const std::string out = apply("I<>DSBHFFi()ET");
    // A string of full length gets the short header without "requested", then one line per button
    // in map order.
    EXPECT_EQ(out, "User controls 'I<>DSBHFFi()ET'\n"
                   "JOY_UP:\tThrust +\n"
                   "JOY_L:\tRotate -ve\n"
                   "JOY_R:\tRotate +ve\n"
                   "JOY_DN:\tThrust -\n"
                   "SHO_L:\tShield\n"
                   "SHO_R:\tOrganic Blast\n"
                   "KEY_Y:\tHyperspace\n"
                   "KEY_A:\tFire\n"
                   "KEY_B:\tFire\n"
                   "KEY_X:\tThrust +\n"
                   "VOL_L:\tSelect <\n"
                   "VOL_R:\tSelect >\n"
                   "SELECT:\tSELECT\n"
                   "START:\tSTART\n");
    for (int b = 0; b < NUM_BUTTONS; b++)
        EXPECT_EQ(button_map[b], BUILT_IN_MAP[b]) << b;
}

TEST_F(InputTest, RemappedStringChangesActionsAndCaseMatters) {
    apply("ii<>FFFFFFFFTE");
    EXPECT_EQ(button_map[button_index(Button::JOY_UP)], ACTION_THRUST_ALT);
    EXPECT_EQ(button_map[button_index(Button::JOY_R)], ACTION_ROTATE_NEG);
    EXPECT_EQ(button_map[button_index(Button::SELECT)], ACTION_START);
    EXPECT_EQ(button_map[button_index(Button::START)], ACTION_MENU);
    // VOL_L is the eleventh button and so falls in the run of F characters. The expected mask is
    // 256 + 16 = 272.
    set_scripted_buttons(bit(Button::JOY_UP) | bit(Button::VOL_L));
    EXPECT_EQ(read_actions(), (1u << ACTION_THRUST_ALT) | (1u << ACTION_FIRE));
}

TEST_F(InputTest, ShortStringReportsDefaultAndLeavesLaterButtonsAlone) {
    // FIRE differs from SELECT's built-in action, so the check below can tell a button left alone
    // from one reset to its default.
    button_map[button_index(Button::SELECT)] = ACTION_FIRE; // as an earlier string left it
    const std::string out = apply(DEFAULT_CONTROL);
    const std::string first =
        "User controls - requested I<>DSBHFFi() - using default 'I<>DSBHFFi()'\n";
    // Stops the test here on a mismatch, as the line count below assumes this header.
    ASSERT_EQ(out.substr(0, first.size()), first);
    // One header line plus one line for each of the twelve characters in the string.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 12);
    EXPECT_NE(out.find("VOL_R:\tSelect >\n"), std::string::npos);
    // The search is case-sensitive, so the "Select <" and "Select >" lines of the volume buttons
    // do not match.
    EXPECT_EQ(out.find("SELECT:"), std::string::npos);
    EXPECT_EQ(button_map[button_index(Button::SELECT)], ACTION_FIRE);
    EXPECT_EQ(button_map[button_index(Button::START)], ACTION_START);
}

TEST_F(InputTest, UnassignedCharacterKeepsThePreviousBit) {
    // SHIELD is not JOY_UP's built-in action, which shows that '.' keeps the current entry instead
    // of restoring the default.
    button_map[button_index(Button::JOY_UP)] = ACTION_SHIELD;
    const std::string out = apply(".<>DSBHFFi()ET");
    EXPECT_EQ(button_map[button_index(Button::JOY_UP)], ACTION_SHIELD);
    EXPECT_EQ(out.find("JOY_UP"), std::string::npos);
    // The header plus thirteen buttons; the one given '.' prints no line.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1 + 13);
    // The setup screen also leaves '.' at any later position.
    apply("I<>DSBHFFi()E.");
    EXPECT_EQ(button_map[button_index(Button::START)], ACTION_START);
}

TEST_F(InputTest, OverlongSettingIsTruncatedButReportedAsRead) {
    // Fourteen D characters followed by a long run of <, so that an action taken from beyond the
    // fourteenth character would show up as a rotation.
    const char *requested = "DDDDDDDDDDDDDD<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";
    set_config_string("user", "control", requested);
    testing::internal::CaptureStdout();
    load_user_settings();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(control_string, "DDDDDDDDDDDDDD");
    // The header echoes the whole setting as it was read, while the quoted part is the truncated
    // copy the game keeps.
    const std::string first = std::string("User controls - requested ") + requested +
                              " - using default 'DDDDDDDDDDDDDD'\n";
    EXPECT_EQ(out.substr(0, first.size()), first);
    // Only the first fourteen characters map buttons.
    for (int b = 0; b < NUM_BUTTONS; b++)
        EXPECT_EQ(button_map[b], ACTION_REVERSE) << b;
    // "Rotate -ve" is the line a < would print, so its absence shows that the tail mapped nothing.
    EXPECT_EQ(out.find("Rotate -ve"), std::string::npos);
    EXPECT_NE(out.find("START:\tThrust -\n"), std::string::npos);
}

TEST_F(InputTest, NoSettingsGiveDefaultsAndTheirLines) {
    testing::internal::CaptureStdout();
    load_user_settings();
    const std::string out = testing::internal::GetCapturedStdout();
    // The default has twelve characters, so SELECT and START keep what SetUp put in the map. That
    // is why the loop below can expect the built-in value for all fourteen buttons.
    EXPECT_STREQ(control_string, DEFAULT_CONTROL);
    for (int b = 0; b < NUM_BUTTONS; b++)
        EXPECT_EQ(button_map[b], BUILT_IN_MAP[b]) << b;
    const std::string tail = "musvol=50\nsndvol=50\n";
    // Must hold before the subtraction below: the sizes are unsigned, so a shorter output would
    // wrap around and make substr throw.
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(music_volume, 50);
    EXPECT_EQ(effects_volume, 50);
    EXPECT_EQ(sample_volume, 19);
}

TEST_F(InputTest, EffectsSettingBecomesSampleVolume) {
    struct Case {
        int sfx, sample;
    };
    // The expected values equal sfx * 100 / 255 rounded down: 50 gives 5000 / 255 = 19, 3 gives 1,
    // and 1 falls to 0.
    const Case cases[] = {{0, 0}, {50, 19}, {100, 39}, {1, 0}, {3, 1}, {255, 100}};
    for (const Case &c : cases) {
        set_config_int("user", "sfx", c.sfx);
        // Zero differs from the default of 50, so this also shows that an explicit 0 is not taken
        // for a missing setting.
        set_config_int("user", "mus", 0);
        testing::internal::CaptureStdout();
        load_user_settings();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(sample_volume, c.sample) << "sfx " << c.sfx;
        EXPECT_EQ(music_volume, 0);
        // The newline in the search text makes the number match whole, so sndvol=1 is not found
        // inside sndvol=100.
        EXPECT_NE(out.find("sndvol=" + std::to_string(c.sfx) + "\n"), std::string::npos);
        EXPECT_NE(out.find("musvol=0\n"), std::string::npos);
    }
}

TEST_F(InputTest, FirstPressedButtonFollowsItsPriorityAndIgnoresTheMap) {
    struct Case {
        uint32_t buttons;
        int first;
    };
    // Each pair shows which button wins when both are held. The order is not that of the map:
    // SHO_R beats SHO_L and JOY_R beats JOY_UP, although both winners come later there. With
    // nothing held the result is -1, since 0 is a valid button index.
    const Case cases[] = {
        {0, -1},
        {bit(Button::KEY_A) | bit(Button::JOY_L), button_index(Button::JOY_L)},
        {bit(Button::SHO_L) | bit(Button::SHO_R), button_index(Button::SHO_R)},
        {bit(Button::JOY_UP) | bit(Button::JOY_R), button_index(Button::JOY_R)},
        {bit(Button::KEY_A) | bit(Button::KEY_Y), button_index(Button::KEY_Y)},
        {bit(Button::VOL_L) | bit(Button::START), button_index(Button::START)},
        {bit(Button::VOL_R) | bit(Button::VOL_L), button_index(Button::VOL_L)},
        {bit(Button::VOL_R), button_index(Button::VOL_R)},
        {(1u << NUM_BUTTONS) - 1, button_index(Button::JOY_L)},
    };
    apply(".............."); // no map at all must not matter
    for (const Case &c : cases) {
        set_scripted_buttons(c.buttons);
        EXPECT_EQ(first_pressed_button(), c.first) << "buttons " << c.buttons;
    }
}

TEST_F(InputTest, SelectOrStartReadsThePhysicalButtons) {
    struct Case {
        uint32_t buttons;
        int result;
    };
    // SELECT wins when both are held. In the last case KEY_A and JOY_UP both carry the START
    // action under the string below, yet the result stays 0.
    const Case cases[] = {
        {0, 0},
        {bit(Button::SELECT) | bit(Button::START), 1},
        {bit(Button::SELECT), 1},
        {bit(Button::START), 2},
        {bit(Button::KEY_A) | bit(Button::JOY_UP), 0},
    };
    apply("TTTTTTTTTTTTEE"); // START and SELECT actions elsewhere must not count
    for (const Case &c : cases) {
        set_scripted_buttons(c.buttons);
        EXPECT_EQ(select_or_start_pressed(), c.result) << "buttons " << c.buttons;
    }
}

TEST_F(InputTest, NoJoystickAndNoKeysReadAsNothing) {
    // With the script cleared, all three queries have to agree that nothing is held: an empty
    // button mask, an empty action mask and -1 for the first button.
    clear_scripted_buttons();
    EXPECT_EQ(read_physical_buttons(), 0u);
    EXPECT_EQ(read_actions(), 0u);
    EXPECT_EQ(first_pressed_button(), -1);
}

} // namespace
