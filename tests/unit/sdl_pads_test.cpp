// Desktop pads through SDL2's game controller layer, driven by SDL's own
// virtual joysticks: SDL opens them, lays them out through a mapping and
// reports their state exactly as it does for a pad on a cable.
//
// A virtual joystick's id carries SDL's "virtual" bus, which no row of SDL's
// database names, so each known pad is given the row SDL holds for the real
// pad's id (USB bus, vendor, product, driver version), as SDL loaded it when
// the game started it: with the game's choice of face buttons by position.
// The virtual pad then numbers its buttons, axes and hat as the Linux driver
// numbers the real one, and each case presses a control where the real pad
// has it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/sdl_pads.h"

namespace {

uint32_t bit(Button b) { return uint32_t{1} << button_index(b); }

constexpr int REST = -32768;  // a trigger let go, as the Linux driver reports its axis
constexpr int NO_TRIGGER_AXES[2] = {-1, -1};  // a pad whose triggers, if any, are buttons

enum ControlKind : int { PRESS_BUTTON, PRESS_AXIS, PRESS_HAT };

// One control of a pad moved on its own, and what the handheld should see.
struct Press {
    const char *what;
    ControlKind kind;
    int index;        // button, axis or hat number as the pad's driver numbers it
    int value;        // axis position, or SDL_HAT_* (buttons: pressed)
    uint32_t held;    // Button bits expected
};

// A pad made by a known maker, as SDL's database knows it on Linux.
struct KnownPad {
    const char *what;
    const char *real_guid;  // the real pad's id: USB bus, vendor, product, driver version
    Uint16 vendor, product;
    int axes, buttons, hats;
    int triggers[2];        // axes that rest at REST (-1: the triggers are buttons)
};

// A virtual pad attached to SDL, and SDL's joystick for moving its controls.
struct VirtualPad {
    SDL_JoystickID instance = -1;
    SDL_Joystick *joystick = nullptr;
};

// Attaches a virtual pad (type GAMECONTROLLER: SDL may lay it out; UNKNOWN:
// a joystick with no layout) and opens it for the test's hands, every axis
// at rest: centred, or let go for the axes in `triggers` (-1: none).
VirtualPad attach_pad(const char *name, Uint16 vendor, Uint16 product, int axes, int buttons,
                      int hats, const int (&triggers)[2] = NO_TRIGGER_AXES,
                      SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = type;
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = name;
    VirtualPad pad;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return pad;
    pad.instance = SDL_JoystickGetDeviceInstanceID(index);
    pad.joystick = SDL_JoystickOpen(index);
    for (int axis = 0; axis < axes; axis++) {
        const bool trigger = axis == triggers[0] || axis == triggers[1];
        SDL_JoystickSetVirtualAxis(pad.joystick, axis, static_cast<Sint16>(trigger ? REST : 0));
    }
    return pad;
}

// Pulls a virtual pad out, as a cable pulled out.
void detach_pad(VirtualPad &pad) {
    if (pad.joystick) SDL_JoystickClose(pad.joystick);
    pad.joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        if (SDL_JoystickGetDeviceInstanceID(i) == pad.instance) SDL_JoystickDetachVirtual(i);
}

// The id SDL gives a virtual pad of this vendor and product, less the
// checksum of its name, which mappings leave out. Found by attaching one and
// pulling it out before the game reads SDL's events again.
std::string virtual_guid(Uint16 vendor, Uint16 product) {
    VirtualPad probe = attach_pad("probe", vendor, product, 1, 1, 0);
    SDL_JoystickGUID guid = SDL_JoystickGetGUID(probe.joystick);
    detach_pad(probe);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    guid.data[2] = guid.data[3] = 0;
    char text[33];
    SDL_JoystickGetGUIDString(guid, text, sizeof text);
    return text;
}

// Gives virtual pads of a known pad's vendor and product the row SDL holds
// for the real pad. Returns that row ("" when SDL has none).
std::string use_database_row(const KnownPad &known) {
    char *row = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(known.real_guid));
    if (!row) return "";
    std::string text = row;
    SDL_free(row);
    const std::string mapping = virtual_guid(known.vendor, known.product) + text.substr(text.find(','));
    EXPECT_GE(SDL_GameControllerAddMapping(mapping.c_str()), 0) << mapping;
    return text;
}

// Sets one control of a pad.
void move(const VirtualPad &pad, ControlKind kind, int index, int value) {
    if (kind == PRESS_BUTTON) SDL_JoystickSetVirtualButton(pad.joystick, index, static_cast<Uint8>(value));
    if (kind == PRESS_AXIS) SDL_JoystickSetVirtualAxis(pad.joystick, index, static_cast<Sint16>(value));
    if (kind == PRESS_HAT) SDL_JoystickSetVirtualHat(pad.joystick, index, static_cast<Uint8>(value));
}

// Presses one control, reads what the handheld sees, lets it go again.
uint32_t held_while(const VirtualPad &pad, const Press &p, int rest) {
    move(pad, p.kind, p.index, p.kind == PRESS_BUTTON ? 1 : p.value);
    const uint32_t held = read_sdl_pads();
    move(pad, p.kind, p.index, rest);
    read_sdl_pads();
    return held;
}

class SdlPadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("SDL_GAMECONTROLLERCONFIG");
        clear_scripted_buttons();
    }
    void TearDown() override {
        stop_sdl_pads();
        unsetenv("SDL_GAMECONTROLLERCONFIG");
    }
};

// The pads of the three makers whose face buttons sit alike but carry other
// names, each as its Linux driver numbers it.
const KnownPad XBOX = {"Xbox 360 pad (xpad)", "030000005e0400008e02000014010000",
                       0x045e, 0x028e, 6, 11, 1, {2, 5}};
const KnownPad PLAYSTATION = {"PlayStation 4 pad (hid-playstation)", "030000004c050000c405000011810000",
                              0x054c, 0x05c4, 6, 13, 1, {2, 5}};
const KnownPad PLAYSTATION_OLD = {"PlayStation 4 pad, second model (older hid-sony)",
                                  "030000004c050000cc09000011010000", 0x054c, 0x09cc, 6, 13, 1, {3, 4}};
const KnownPad NINTENDO = {"Switch Pro pad (hid-nintendo)", "030000007e0500000920000011810000",
                           0x057e, 0x2009, 4, 14, 1, {-1, -1}};

struct KnownPadCase {
    const KnownPad *pad;
    Press press;
};

TEST_F(SdlPadsTest, KnownPadsReachTheHandheldsButtonsByPositionAndRole) {
    const KnownPadCase cases[] = {
        {&XBOX, {"A, bottom: X", PRESS_BUTTON, 0, 0, bit(Button::KEY_X)}},
        {&XBOX, {"B, right: B", PRESS_BUTTON, 1, 0, bit(Button::KEY_B)}},
        {&XBOX, {"X, left: A", PRESS_BUTTON, 2, 0, bit(Button::KEY_A)}},
        {&XBOX, {"Y, top: Y", PRESS_BUTTON, 3, 0, bit(Button::KEY_Y)}},
        {&XBOX, {"left bumper: L", PRESS_BUTTON, 4, 0, bit(Button::SHO_L)}},
        {&XBOX, {"right bumper: R", PRESS_BUTTON, 5, 0, bit(Button::SHO_R)}},
        {&XBOX, {"back: SELECT", PRESS_BUTTON, 6, 0, bit(Button::SELECT)}},
        {&XBOX, {"start: START", PRESS_BUTTON, 7, 0, bit(Button::START)}},
        {&XBOX, {"guide: nothing", PRESS_BUTTON, 8, 0, 0}},
        {&XBOX, {"left stick click: nothing", PRESS_BUTTON, 9, 0, 0}},
        {&XBOX, {"d-pad hat down", PRESS_HAT, 0, SDL_HAT_DOWN, bit(Button::JOY_DN)}},
        {&XBOX, {"d-pad hat up", PRESS_HAT, 0, SDL_HAT_UP, bit(Button::JOY_UP)}},
        {&XBOX, {"d-pad hat diagonal", PRESS_HAT, 0, SDL_HAT_LEFTDOWN, bit(Button::JOY_L) | bit(Button::JOY_DN)}},
        {&XBOX, {"left trigger: volume down", PRESS_AXIS, 2, 32767, bit(Button::VOL_L)}},
        {&XBOX, {"right trigger: volume up", PRESS_AXIS, 5, 32767, bit(Button::VOL_R)}},
        {&XBOX, {"right trigger a quarter in: not yet", PRESS_AXIS, 5, -16384, 0}},
        {&XBOX, {"left stick left", PRESS_AXIS, 0, -32768, bit(Button::JOY_L)}},
        {&XBOX, {"left stick down", PRESS_AXIS, 1, 20000, bit(Button::JOY_DN)}},
        {&XBOX, {"left stick a little up: its dead zone", PRESS_AXIS, 1, -10000, 0}},
        {&XBOX, {"right stick down: nothing", PRESS_AXIS, 4, 32767, 0}},
        {&PLAYSTATION, {"cross, bottom: X", PRESS_BUTTON, 0, 0, bit(Button::KEY_X)}},
        {&PLAYSTATION, {"circle, right: B", PRESS_BUTTON, 1, 0, bit(Button::KEY_B)}},
        {&PLAYSTATION, {"triangle, top: Y", PRESS_BUTTON, 2, 0, bit(Button::KEY_Y)}},
        {&PLAYSTATION, {"square, left: A", PRESS_BUTTON, 3, 0, bit(Button::KEY_A)}},
        {&PLAYSTATION, {"L1: L", PRESS_BUTTON, 4, 0, bit(Button::SHO_L)}},
        {&PLAYSTATION, {"R1: R", PRESS_BUTTON, 5, 0, bit(Button::SHO_R)}},
        {&PLAYSTATION, {"share: SELECT", PRESS_BUTTON, 8, 0, bit(Button::SELECT)}},
        {&PLAYSTATION, {"options: START", PRESS_BUTTON, 9, 0, bit(Button::START)}},
        {&PLAYSTATION, {"PS button: nothing", PRESS_BUTTON, 10, 0, 0}},
        {&PLAYSTATION, {"L2: volume down", PRESS_AXIS, 2, 32767, bit(Button::VOL_L)}},
        {&PLAYSTATION, {"R2: volume up", PRESS_AXIS, 5, 32767, bit(Button::VOL_R)}},
        {&PLAYSTATION, {"d-pad hat right", PRESS_HAT, 0, SDL_HAT_RIGHT, bit(Button::JOY_R)}},
        {&PLAYSTATION_OLD, {"square, left: A", PRESS_BUTTON, 0, 0, bit(Button::KEY_A)}},
        {&PLAYSTATION_OLD, {"cross, bottom: X", PRESS_BUTTON, 1, 0, bit(Button::KEY_X)}},
        {&PLAYSTATION_OLD, {"circle, right: B", PRESS_BUTTON, 2, 0, bit(Button::KEY_B)}},
        {&PLAYSTATION_OLD, {"triangle, top: Y", PRESS_BUTTON, 3, 0, bit(Button::KEY_Y)}},
        {&PLAYSTATION_OLD, {"share: SELECT", PRESS_BUTTON, 8, 0, bit(Button::SELECT)}},
        {&PLAYSTATION_OLD, {"options: START", PRESS_BUTTON, 9, 0, bit(Button::START)}},
        {&PLAYSTATION_OLD, {"L2, axis 3: volume down", PRESS_AXIS, 3, 32767, bit(Button::VOL_L)}},
        {&PLAYSTATION_OLD, {"R2, axis 4: volume up", PRESS_AXIS, 4, 32767, bit(Button::VOL_R)}},
        {&PLAYSTATION_OLD, {"right stick down, axis 5: nothing", PRESS_AXIS, 5, 32767, 0}},
        {&NINTENDO, {"B, bottom: X", PRESS_BUTTON, 0, 0, bit(Button::KEY_X)}},
        {&NINTENDO, {"A, right: B", PRESS_BUTTON, 1, 0, bit(Button::KEY_B)}},
        {&NINTENDO, {"X, top: Y", PRESS_BUTTON, 2, 0, bit(Button::KEY_Y)}},
        {&NINTENDO, {"Y, left: A", PRESS_BUTTON, 3, 0, bit(Button::KEY_A)}},
        {&NINTENDO, {"capture: nothing", PRESS_BUTTON, 4, 0, 0}},
        {&NINTENDO, {"L: L", PRESS_BUTTON, 5, 0, bit(Button::SHO_L)}},
        {&NINTENDO, {"R: R", PRESS_BUTTON, 6, 0, bit(Button::SHO_R)}},
        {&NINTENDO, {"ZL, a button: volume down", PRESS_BUTTON, 7, 0, bit(Button::VOL_L)}},
        {&NINTENDO, {"ZR, a button: volume up", PRESS_BUTTON, 8, 0, bit(Button::VOL_R)}},
        {&NINTENDO, {"minus: SELECT", PRESS_BUTTON, 9, 0, bit(Button::SELECT)}},
        {&NINTENDO, {"plus: START", PRESS_BUTTON, 10, 0, bit(Button::START)}},
        {&NINTENDO, {"home: nothing", PRESS_BUTTON, 11, 0, 0}},
        {&NINTENDO, {"d-pad hat left", PRESS_HAT, 0, SDL_HAT_LEFT, bit(Button::JOY_L)}},
        {&NINTENDO, {"left stick up", PRESS_AXIS, 1, -32768, bit(Button::JOY_UP)}},
    };
    ASSERT_TRUE(start_sdl_pads(nullptr));
    for (const KnownPad *known : {&XBOX, &PLAYSTATION, &PLAYSTATION_OLD, &NINTENDO}) {
        ASSERT_NE(use_database_row(*known), "") << known->what << ": not in SDL's database";
        VirtualPad pad = attach_pad(known->what, known->vendor, known->product, known->axes,
                                    known->buttons, known->hats, known->triggers);
        EXPECT_EQ(read_sdl_pads(), 0u) << known->what << " at rest";
        EXPECT_EQ(sdl_pads_open(), 1) << known->what;
        for (const KnownPadCase &c : cases) {
            if (c.pad != known) continue;
            const bool trigger = c.press.kind == PRESS_AXIS &&
                                 (c.press.index == known->triggers[0] || c.press.index == known->triggers[1]);
            const int rest = c.press.kind == PRESS_BUTTON ? 0 : trigger ? REST : c.press.kind == PRESS_HAT ? SDL_HAT_CENTERED : 0;
            EXPECT_EQ(held_while(pad, c.press, rest), c.press.held) << known->what << ": " << c.press.what;
        }
        detach_pad(pad);
        read_sdl_pads();
        EXPECT_EQ(sdl_pads_open(), 0) << known->what << " pulled out";
    }
}

TEST_F(SdlPadsTest, BothTriggersTogetherAreBothVolumeButtons) {
    ASSERT_TRUE(start_sdl_pads(nullptr));
    for (const KnownPad *known : {&XBOX, &PLAYSTATION, &NINTENDO}) {
        use_database_row(*known);
        VirtualPad pad = attach_pad(known->what, known->vendor, known->product, known->axes,
                                    known->buttons, known->hats, known->triggers);
        read_sdl_pads();  // taken up
        for (int axis : known->triggers)
            if (axis >= 0) move(pad, PRESS_AXIS, axis, 32767);
        if (known->triggers[0] < 0) {  // ZL and ZR
            move(pad, PRESS_BUTTON, 7, 1);
            move(pad, PRESS_BUTTON, 8, 1);
        }
        EXPECT_EQ(read_sdl_pads(), bit(Button::VOL_L) | bit(Button::VOL_R)) << known->what;
        // Through the control string's defaults: previous and next weapon,
        // which the title takes together as quit.
        EXPECT_EQ(read_actions(), action_mask(ACTION_WEAPON_PREV) | action_mask(ACTION_WEAPON_NEXT))
            << known->what;
        detach_pad(pad);
        read_sdl_pads();
    }
}

// A pad of no maker SDL knows, whose d-pad is a second stick (two axes):
// the player's own line in SDL_GAMECONTROLLERCONFIG lays it out.
TEST_F(SdlPadsTest, APadAddedThroughTheEnvironmentWithItsDpadOnAxes) {
    // Its id is found before the game starts SDL: a first start only for that.
    ASSERT_TRUE(start_sdl_pads(nullptr));
    const std::string guid = virtual_guid(0x1234, 0xabcd);
    stop_sdl_pads();
    const std::string line = guid + ",Skarvelin Test Pad,a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,"
                                    "rightshoulder:b5,back:b8,start:b9,leftx:a0,lefty:a1,"
                                    "dpleft:-a4,dpright:+a4,dpup:-a5,dpdown:+a5,lefttrigger:b6,righttrigger:b7,";
    setenv("SDL_GAMECONTROLLERCONFIG", line.c_str(), 1);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(start_sdl_pads(nullptr));
    VirtualPad pad = attach_pad("Twin USB Joystick", 0x1234, 0xabcd, 6, 10, 0);
    EXPECT_EQ(read_sdl_pads(), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("pad: Twin USB Joystick (game controller)\n"), std::string::npos) << out;
    const Press presses[] = {
        {"d-pad down, axis 5 positive", PRESS_AXIS, 5, 32767, bit(Button::JOY_DN)},
        {"d-pad up, axis 5 negative", PRESS_AXIS, 5, -32768, bit(Button::JOY_UP)},
        {"d-pad left, axis 4 negative", PRESS_AXIS, 4, -32768, bit(Button::JOY_L)},
        {"d-pad right, axis 4 positive", PRESS_AXIS, 4, 32767, bit(Button::JOY_R)},
        {"button 8: SELECT", PRESS_BUTTON, 8, 0, bit(Button::SELECT)},
        {"button 9: START", PRESS_BUTTON, 9, 0, bit(Button::START)},
        {"button 1, bottom: X", PRESS_BUTTON, 1, 0, bit(Button::KEY_X)},
        {"button 0, left: A", PRESS_BUTTON, 0, 0, bit(Button::KEY_A)},
        {"button 6, left trigger: volume down", PRESS_BUTTON, 6, 0, bit(Button::VOL_L)},
    };
    for (const Press &p : presses) EXPECT_EQ(held_while(pad, p, 0), p.held) << p.what;
    detach_pad(pad);
}

// The same kind of pad laid out by a mapping file beside the settings, its
// d-pad as four buttons.
TEST_F(SdlPadsTest, APadAddedThroughTheMappingFileBesideTheSettings) {
    ASSERT_TRUE(start_sdl_pads(nullptr));
    const std::string guid = virtual_guid(0x1234, 0xabce);
    stop_sdl_pads();
    char folder[] = "/tmp/skarvelin-pads-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char path[256];
    pad_mapping_file_beside((std::string(folder) + "/skarvelin.ini").c_str(), path, sizeof path);
    ASSERT_EQ(std::string(path), std::string(folder) + "/gamecontrollerdb.txt");
    FILE *f = fopen(path, "w");
    ASSERT_NE(f, nullptr);
    fprintf(f, "# my pads\n%s,Arcade Stick,a:b0,b:b1,x:b2,y:b3,back:b4,start:b5,"
               "dpup:b6,dpdown:b7,dpleft:b8,dpright:b9,platform:Linux,\n", guid.c_str());
    fclose(f);
    ASSERT_TRUE(start_sdl_pads(path));
    VirtualPad pad = attach_pad("Arcade Stick", 0x1234, 0xabce, 2, 10, 0);
    const Press presses[] = {
        {"d-pad up, button 6", PRESS_BUTTON, 6, 0, bit(Button::JOY_UP)},
        {"d-pad down, button 7", PRESS_BUTTON, 7, 0, bit(Button::JOY_DN)},
        {"d-pad left, button 8", PRESS_BUTTON, 8, 0, bit(Button::JOY_L)},
        {"d-pad right, button 9", PRESS_BUTTON, 9, 0, bit(Button::JOY_R)},
        {"button 4: SELECT", PRESS_BUTTON, 4, 0, bit(Button::SELECT)},
        {"button 5: START", PRESS_BUTTON, 5, 0, bit(Button::START)},
    };
    EXPECT_EQ(read_sdl_pads(), 0u);
    EXPECT_EQ(sdl_pads_open(), 1);
    for (const Press &p : presses) EXPECT_EQ(held_while(pad, p, 0), p.held) << p.what;
    detach_pad(pad);
    unlink(path);
    rmdir(folder);
}

TEST_F(SdlPadsTest, PadsPluggedInWhileTheGameRunsAreTakenUpAndLetGo) {
    ASSERT_TRUE(start_sdl_pads(nullptr));
    EXPECT_EQ(read_sdl_pads(), 0u);
    EXPECT_EQ(sdl_pads_open(), 0);
    use_database_row(XBOX);
    use_database_row(NINTENDO);
    VirtualPad first = attach_pad("first", XBOX.vendor, XBOX.product, XBOX.axes, XBOX.buttons,
                                  XBOX.hats, XBOX.triggers);
    EXPECT_EQ(read_sdl_pads(), 0u);
    EXPECT_EQ(sdl_pads_open(), 1);
    move(first, PRESS_BUTTON, 7, 1);  // START
    EXPECT_EQ(read_sdl_pads(), bit(Button::START));
    // A second pad: both are read, so either player's hand works.
    VirtualPad second = attach_pad("second", NINTENDO.vendor, NINTENDO.product, NINTENDO.axes,
                                   NINTENDO.buttons, NINTENDO.hats);
    EXPECT_EQ(read_sdl_pads(), bit(Button::START));
    EXPECT_EQ(sdl_pads_open(), 2);
    move(second, PRESS_BUTTON, 9, 1);  // minus
    EXPECT_EQ(read_sdl_pads(), bit(Button::START) | bit(Button::SELECT));
    detach_pad(first);
    EXPECT_EQ(read_sdl_pads(), bit(Button::SELECT));
    EXPECT_EQ(sdl_pads_open(), 1);
    detach_pad(second);
    EXPECT_EQ(read_sdl_pads(), 0u);
    EXPECT_EQ(sdl_pads_open(), 0);
    // Plugged in again: taken up again.
    VirtualPad again = attach_pad("again", XBOX.vendor, XBOX.product, XBOX.axes, XBOX.buttons,
                                  XBOX.hats, XBOX.triggers);
    read_sdl_pads();
    EXPECT_EQ(sdl_pads_open(), 1);
    move(again, PRESS_BUTTON, 6, 1);
    EXPECT_EQ(read_sdl_pads(), bit(Button::SELECT));
    detach_pad(again);
}

TEST_F(SdlPadsTest, AJoystickWithNoLayoutIsLeftToAllegrosJoystick) {
    ASSERT_TRUE(start_sdl_pads(nullptr));
    testing::internal::CaptureStdout();
    VirtualPad stick = attach_pad("Flight Stick", 0x1234, 0x0001, 3, 4, 1, NO_TRIGGER_AXES,
                                  SDL_JOYSTICK_TYPE_UNKNOWN);
    move(stick, PRESS_BUTTON, 0, 1);
    EXPECT_EQ(read_sdl_pads(), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(sdl_pads_open(), 0);
    // The line gives the id a mapping needs.
    EXPECT_NE(out.find("pad: Flight Stick (joystick ff00"), std::string::npos) << out;
    EXPECT_NE(out.find("with no game controller mapping: add one to gamecontrollerdb.txt)"), std::string::npos) << out;
    detach_pad(stick);
}

// The handheld's own pad keeps its own numbering through joystick 0: SDL,
// now started beside it on the console too, must not take it as well, even
// when it could lay it out (the buttons would then come twice, differently).
TEST_F(SdlPadsTest, TheHandheldsOwnPadIsLeftToJoystickZero) {
    ASSERT_TRUE(start_sdl_pads(nullptr));
    testing::internal::CaptureStdout();
    VirtualPad own = attach_pad("GP2X pad (uinput)", 0x1234, 0x0002, 2, 11, 0);
    move(own, PRESS_BUTTON, 6, 1);
    EXPECT_EQ(read_sdl_pads(), 0u);
    EXPECT_EQ(sdl_pads_open(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    detach_pad(own);
}

TEST_F(SdlPadsTest, TheQuitSignalsStayTheGames) {
    struct sigaction before[2], after[2];
    const int signals[] = {SIGINT, SIGTERM};
    for (int i = 0; i < 2; i++) sigaction(signals[i], nullptr, &before[i]);
    ASSERT_TRUE(start_sdl_pads(nullptr));
    for (int i = 0; i < 2; i++) {
        sigaction(signals[i], nullptr, &after[i]);
        EXPECT_EQ(after[i].sa_handler, before[i].sa_handler) << "signal " << signals[i];
    }
}

TEST_F(SdlPadsTest, ThePadsReachTheInputLayer) {
    ASSERT_TRUE(start_sdl_pads(nullptr));
    use_database_row(PLAYSTATION);
    VirtualPad pad = attach_pad("pad", PLAYSTATION.vendor, PLAYSTATION.product, PLAYSTATION.axes,
                                PLAYSTATION.buttons, PLAYSTATION.hats, PLAYSTATION.triggers);
    EXPECT_EQ(read_physical_buttons(), 0u);
    move(pad, PRESS_BUTTON, 9, 1);        // options
    move(pad, PRESS_HAT, 0, SDL_HAT_UP);  // d-pad up
    EXPECT_EQ(read_physical_buttons(), bit(Button::START) | bit(Button::JOY_UP));
    EXPECT_EQ(select_or_start_pressed(), 2);
    EXPECT_EQ(read_actions(), action_mask(ACTION_START) | action_mask(ACTION_THRUST));
    detach_pad(pad);
    EXPECT_EQ(read_physical_buttons(), 0u);
}

TEST(PadMappingFile, SitsBesideTheSettingsFile) {
    struct Case {
        const char *settings;
        int room;
        const char *expected;
    } cases[] = {
        {"/home/ann/.config/skarvelin/skarvelin.ini", 64, "/home/ann/.config/skarvelin/gamecontrollerdb.txt"},
        {"skarvelin.ini", 64, "gamecontrollerdb.txt"},
        {"/skarvelin.ini", 64, "/gamecontrollerdb.txt"},
        {"/a/skarvelin.ini", 24, "/a/gamecontrollerdb.txt"},  // just fits
        {"/ab/skarvelin.ini", 24, ""},                       // one byte short
    };
    for (const Case &c : cases) {
        char path[64] = "untouched";
        pad_mapping_file_beside(c.settings, path, c.room);
        EXPECT_STREQ(path, c.expected) << c.settings;
    }
}

} // namespace
