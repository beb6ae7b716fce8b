// The initials screen as players meet it, driven pass by pass on the headless
// page: scripted buttons, a scripted keyboard (held keys, typed and repeated
// letters) and every frame looked at as it is flipped. Keys held as the
// screen opens, Alt+Enter, a pad's face buttons, held directions, Backspace,
// and the hall shown with the new entry lit after a game over.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <allegro.h>

#include "display/pages.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/settings.h"
#include "state/game_state.h"
#include "state/hall.h"
#include "ui/hall_screen.h"
#include "ui/initials.h"
#include "ui/screen_art.h"

namespace {

constexpr int MAX_PASSES = 256;  // the button script's length limit
constexpr int MAX_TYPED = 512;   // keys the scripted keyboard hands over in one visit
constexpr int MAX_HOLDS = 32;    // keys held down in one visit
constexpr int MAX_FRAMES = 4096; // frames looked at in one visit
constexpr int TAP = 3;           // passes a tap holds its key or button
constexpr int GAP = 3;           // passes between two taps
constexpr int KEY_REPEAT_AFTER = 10;  // passes before the keyboard repeats a held key
constexpr int KEY_REPEAT_EVERY = 3;   // passes between two repeats

// A button's bit in the physical button set.
uint32_t bit(Button b) { return uint32_t{1} << button_index(b); }

// The desktop keys that are also buttons, as the keyboard map has them.
uint32_t button_of_key(int scancode) {
    switch (scancode) {
    case KEY_A: return bit(Button::SHO_L);
    case KEY_S: return bit(Button::SHO_R);
    case KEY_C: return bit(Button::KEY_Y);
    case KEY_SPACE: return bit(Button::KEY_A);
    case KEY_Z: return bit(Button::KEY_B);
    case KEY_X: return bit(Button::KEY_X);
    case KEY_Q: return bit(Button::VOL_L);
    case KEY_W: return bit(Button::VOL_R);
    case KEY_ESC: return bit(Button::SELECT);
    case KEY_ENTER: case KEY_ENTER_PAD: return bit(Button::START);
    case KEY_UP: return bit(Button::JOY_UP);
    case KEY_DOWN: return bit(Button::JOY_DN);
    case KEY_LEFT: return bit(Button::JOY_L);
    case KEY_RIGHT: return bit(Button::JOY_R);
    default: return 0;
    }
}

// What a frame of the initials screen shows: the box with the cursor's gold
// outline (-1: none, not the initials screen) and, per box, whether its
// letter is bright (chosen) or dim (unset).
struct Frame {
    int cursor;
    char chosen[INITIALS_LEN + 1];  // "1" bright, "0" dim, per box
    bool hall_row_lit;              // the hall page's row `lit_row` is drawn in gold
};

// One visit to a screen: the buttons of every pass, the keyboard's keys and
// what every flipped frame showed. The keyboard's clock is the frames flipped
// since the visit began: a screen flips once per pass, after its keys.
struct Script {
    uint32_t buttons[MAX_PASSES];
    int passes;                 // the script's length; the last mask stays held
    struct Typed { int pass, code; } typed[MAX_TYPED];
    int num_typed, next_typed;
    struct Held { int scancode, from, to; } held[MAX_HOLDS];
    int num_held;
    Frame frames[MAX_FRAMES];
    int num_frames;
    int lit_row;                // the hall row looked at for gold
    unsigned long first_flip;   // flips_done when the visit began
};

Script script;  // the visit in progress: the hooks below read it

// The pass the screen is in, by the frames it has flipped.
int pass_now() { return static_cast<int>(flips_done - script.first_flip); }

// The keys down in this pass, in the library's key array.
void press_held_keys() {
    const int p = pass_now();
    for (int i = 0; i < script.num_held; i++) key[script.held[i].scancode] = 0;
    for (int i = 0; i < script.num_held; i++) {
        const Script::Held &h = script.held[i];
        if (p >= h.from && p < h.to) key[h.scancode] = 1;
    }
}

// The keyboard's "is a key waiting": keys typed up to this pass.
int scripted_keypressed() {
    press_held_keys();
    return script.next_typed < script.num_typed && script.typed[script.next_typed].pass <= pass_now();
}

// The keyboard's "next key": scancode << 8 | character.
int scripted_readkey() {
    if (script.next_typed >= script.num_typed) return 0;
    return script.typed[script.next_typed++].code;
}

// The 16-bit page's pixel at (x, y) as r, g, b 0..255.
void rgb_at(BITMAP *page, int x, int y, int &r, int &g, int &b) {
    const int c = getpixel(page, x, y);
    r = getr(c);
    g = getg(c);
    b = getb(c);
}

// Whether a pixel is the gold the screens light things with.
bool gold(int r, int g, int b) { return r >= 230 && g >= 180 && g <= 235 && b <= 130; }

constexpr int BOX_X[INITIALS_LEN] = {114, 148, 182};  // left edges of the letter boxes
constexpr int BOX_Y = 130;                            // their top
constexpr int HALL_ROWS_Y = 53, HALL_ROW_H = 14, HALL_INITIALS_X = 72;  // the hall page's rows

struct TooManyFrames {};

// Looks at the frame being flipped. Installed as the close handler with a
// close request standing, so every flip calls it; a screen that never ends
// is stopped here.
void look_at_frame() {
    if (script.num_frames >= MAX_FRAMES) throw TooManyFrames{};
    BITMAP *page = draw_page();
    Frame &f = script.frames[script.num_frames++];
    int r, g, b;
    f.cursor = -1;
    for (int i = 0; i < INITIALS_LEN; i++) {
        rgb_at(page, BOX_X[i] - 1, BOX_Y + 10, r, g, b);
        if (r >= 230 && g >= 200 && b <= 120) f.cursor = i;
        int brightest = 0;
        for (int y = BOX_Y + 2; y < BOX_Y + 20; y++)
            for (int x = BOX_X[i] + 2; x < BOX_X[i] + 22; x++) {
                rgb_at(page, x, y, r, g, b);
                const int mean = (r + g + b) / 3;
                if (mean > brightest) brightest = mean;
            }
        f.chosen[i] = brightest >= 230 ? '1' : '0';
    }
    f.chosen[INITIALS_LEN] = '\0';
    int gold_pixels = 0;
    const int y0 = HALL_ROWS_Y + script.lit_row * HALL_ROW_H;
    for (int y = y0; y < y0 + 12; y++)
        for (int x = HALL_INITIALS_X; x < HALL_INITIALS_X + 40; x++) {
            rgb_at(page, x, y, r, g, b);
            if (gold(r, g, b)) gold_pixels++;
        }
    f.hall_row_lit = gold_pixels >= 10;
}

// Builds a visit's script: taps and holds of buttons and keys, pass by pass.
class Visit {
  public:
    Visit() {
        memset(&script, 0, sizeof script);
        at = 2;  // the screen's first passes find nothing held
    }
    // Holds buttons `b` for passes [from, to).
    Visit &hold_buttons(uint32_t b, int from, int to) {
        grow(to + 1);
        for (int p = from; p < to; p++) script.buttons[p] |= b;
        return *this;
    }
    // Holds keyboard key `scancode` for passes [from, to): down in the key
    // array, its button (if it is one) held, `character` typed as it goes
    // down and, held long enough, again and again as the keyboard repeats it.
    Visit &hold_key(int scancode, int character, int from, int to) {
        hold_buttons(button_of_key(scancode), from, to);
        script.held[script.num_held++] = {scancode, from, to};
        for (int p = from; p < to; p++) {
            const bool repeats = p - from >= KEY_REPEAT_AFTER && (p - from) % KEY_REPEAT_EVERY == 0;
            if (p == from || repeats) type_at(p, scancode, character);
        }
        return *this;
    }
    // Holds only the key array's entry for `scancode` (a modifier such as Alt).
    Visit &hold_modifier(int scancode, int from, int to) {
        grow(to + 1);
        script.held[script.num_held++] = {scancode, from, to};
        return *this;
    }
    // A key handed over by the keyboard at pass `p` without anything else
    // (as Alt+Enter comes through the keyboard buffer).
    Visit &type_at(int p, int scancode, int character) {
        script.typed[script.num_typed++] = {p, scancode << 8 | (character & 0xff)};
        return *this;
    }
    // Taps in turn, from pass `at` on, each held TAP passes with GAP after:
    //   ^ V < >  the d-pad          B R L T  the pad's bottom, right, left, top face buttons
    //   !        the pad's START    a..z     a letter key       # Backspace   = Enter
    Visit &taps(const char *steps, int hold_for = TAP) {
        for (const char *s = steps; *s; s++) {
            const char c = *s;
            if (c >= 'a' && c <= 'z') {
                hold_key(KEY_A + (c - 'a'), c, at, at + hold_for);
            } else if (c == '#') {
                hold_key(KEY_BACKSPACE, 8, at, at + hold_for);
            } else if (c == '=') {
                hold_key(KEY_ENTER, 13, at, at + hold_for);
            } else {
                hold_buttons(pad_button(c), at, at + hold_for);
            }
            at += hold_for + GAP;
        }
        return *this;
    }
    // Moves the next tap to pass `p`.
    Visit &from(int p) {
        at = p;
        return *this;
    }
    // Runs the initials screen with the script, START tapped at the end so
    // that a screen that did not end by itself ends there; returns the
    // initials it handed over.
    std::string run() {
        taps("!");
        start_watching();
        char out[INITIALS_LEN + 1] = "";
        initials_screen(1234, 0, out);
        stop_watching();
        return out;
    }
    // Sets the buttons and keyboard going and every flip looked at; from here
    // on the screens under test read them.
    void start_watching() {
        set_button_script(script.buttons, script.passes);
        script.first_flip = flips_done;
        install_keyboard_hooks(scripted_keypressed, scripted_readkey);
        set_close_handler(look_at_frame);
        set_close_requested(true);
    }
    // Back to no keys, no hooks, nobody looking.
    static void stop_watching() {
        set_close_requested(false);
        set_close_handler(nullptr);
        install_keyboard_hooks(nullptr, nullptr);
        for (int i = 0; i < script.num_held; i++) key[script.held[i].scancode] = 0;
        clear_scripted_buttons();
    }

  private:
    // The pad button a tap letter stands for.
    static uint32_t pad_button(char c) {
        switch (c) {
        case '^': return bit(Button::JOY_UP);
        case 'V': return bit(Button::JOY_DN);
        case '<': return bit(Button::JOY_L);
        case '>': return bit(Button::JOY_R);
        case 'B': return bit(Button::KEY_X);
        case 'R': return bit(Button::KEY_B);
        case 'L': return bit(Button::KEY_A);
        case 'T': return bit(Button::KEY_Y);
        case '!': return bit(Button::START);
        default: ADD_FAILURE() << "no tap " << c; return 0;
        }
    }
    // Makes the script at least `n` passes long (all let go at its end).
    void grow(int n) {
        if (n > MAX_PASSES) {
            ADD_FAILURE() << "script longer than " << MAX_PASSES;
            n = MAX_PASSES;
        }
        if (n > script.passes) script.passes = n;
    }
    int at;  // the pass the next tap starts on
};

// Headless page with the screens' pictures; the built-in button map.
class InitialsScreen : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(headless_init(true));
        load_screen_images();
        memcpy(saved_map, button_map, sizeof saved_map);
        memcpy(button_map, BUILT_IN_MAP, sizeof button_map);
    }
    void TearDown() override {
        Visit::stop_watching();
        memcpy(button_map, saved_map, sizeof saved_map);
    }
    static constexpr int BUILT_IN_MAP[NUM_BUTTONS] = {2, 0, 1, 3, 7, 6, 5, 4, 4, 8, 9, 10, 11, 12};
    int saved_map[NUM_BUTTONS];
};

} // namespace

// Held as the last ship dies (fire, the second thrust, shield...), a key
// repeats on its own while the screen opens; a pad button stays held. Either
// counts only once let go and pressed again, typed letters as buttons.
TEST_F(InitialsScreen, AKeyOrButtonHeldAsItOpensCountsOnlyOncePressedAgain) {
    struct Case {
        const char *held;  // what the player holds
        int scancode;      // its key, 0 for a pad button
        int character;     // the key's letter
        uint32_t button;   // the pad button, for a pad
        const char *then;  // taps after the second press
        const char *kept;
    };
    const Case cases[] = {
        {"Z (fire)", KEY_Z, 'z', 0, "q", "ZQA"},
        {"X (second thrust)", KEY_X, 'x', 0, "q", "XQA"},
        {"A (shield)", KEY_A, 'a', 0, "q", "AQA"},
        {"S (Organic Blast)", KEY_S, 's', 0, "q", "SQA"},
        {"C (hyperspace)", KEY_C, 'c', 0, "q", "CQA"},
        {"Q (previous weapon)", KEY_Q, 'q', 0, "w", "QWA"},
        {"W (next weapon)", KEY_W, 'w', 0, "q", "WQA"},
        {"Space (fire on the left face button)", KEY_SPACE, ' ', 0, "q", "QAA"},
        {"the pad's bottom face button", 0, 0, bit(Button::KEY_X), "q", "AQA"},
        {"the pad's right face button", 0, 0, bit(Button::KEY_B), "q", "QAA"},
        {"the d-pad's up (thrust)", 0, 0, bit(Button::JOY_UP), "", "BAA"},
        {"START", 0, 0, bit(Button::START), "q", "AAA"},
    };
    for (const Case &c : cases) {
        Visit v;
        if (c.scancode) {
            v.hold_key(c.scancode, c.character, 0, 40).hold_key(c.scancode, c.character, 50, 53);
        } else {
            v.hold_buttons(c.button, 0, 40).hold_buttons(c.button, 50, 53);
        }
        EXPECT_EQ(v.from(60).taps(c.then).run(), c.kept) << c.held;
    }
}

// Alt+Enter switches full screen; the keyboard still hands its Enter over.
// It keeps nothing, with either Alt, either Enter; Enter alone keeps.
TEST_F(InitialsScreen, AltEnterSwitchesTheScreenAndKeepsNothing) {
    struct Case {
        int alt, enter;
        const char *kept;
    };
    const Case cases[] = {
        {KEY_ALT, KEY_ENTER, "QAA"},
        {KEY_ALTGR, KEY_ENTER, "QAA"},
        {KEY_ALT, KEY_ENTER_PAD, "QAA"},
        {0, KEY_ENTER, "AAA"},  // Enter alone: START, the screen ends before q
    };
    for (const Case &c : cases) {
        Visit v;
        if (c.alt) {
            // With Alt down Enter is no START button: only the key array and
            // the keyboard buffer have it.
            v.hold_modifier(c.alt, 5, 20).hold_modifier(c.enter, 8, 12).type_at(8, c.enter, 13);
        } else {
            v.hold_key(c.enter, 13, 8, 12);
        }
        EXPECT_EQ(v.from(30).taps("q").run(), c.kept) << c.alt << " " << c.enter;
    }
}

// On a pad, as on cabinets and consoles: the bottom face button keeps the
// letter and moves on (on the last it keeps them all), the right one steps
// back, START keeps them all; the left and top ones do nothing. On the
// keyboard the keys that are those buttons only type. Read as the pad has
// them, whatever the player mapped fire onto.
TEST_F(InitialsScreen, APadKeepsLettersWithItsFaceButtonsAndTheKeyboardOnlyTypes) {
    struct Case {
        const char *what;
        const char *taps;
        const char *kept;
        bool fire_on_bottom;  // the control setup put fire on the bottom face button
    };
    const Case cases[] = {
        {"bottom keeps each letter, on the last all three", "^B^^BVB", "BCZ", false},
        {"bottom keeps an unset letter as A", "BB^B", "AAB", false},
        {"right clears the chosen letter, then steps back", "^B^RRV!", "ZAA", false},
        {"right on the first unset letter does nothing", "RR^!", "BAA", false},
        {"START keeps them all at once", "^!", "BAA", false},
        {"the left and top face buttons do nothing", "LT^!", "BAA", false},
        {"fire mapped onto bottom: it still keeps one letter", "B^!", "ABA", true},
        {"X types x and does not also move on", "xq", "XQA", false},
        {"Z types z and does not also step back", "zq", "ZQA", false},
        {"Enter keeps them all", "q=w", "QAA", false},
    };
    for (const Case &c : cases) {
        if (c.fire_on_bottom) button_map[button_index(Button::KEY_X)] = ACTION_FIRE;
        Visit v;
        EXPECT_EQ(v.taps(c.taps).run(), c.kept) << c.what;
        memcpy(button_map, BUILT_IN_MAP, sizeof button_map);
    }
}

// A direction held waits about 300 ms (18 passes) before it repeats, then
// steps every INITIALS_REPEAT_PASSES: a tap is one step however long the
// finger stays; a new press acts at once.
TEST_F(InitialsScreen, AHeldDirectionWaitsBeforeItRepeats) {
    struct Case {
        const char *taps;
        int held;  // passes each tap holds
        const char *kept;
    };
    const Case cases[] = {
        {"^", 1, "BAA"},  {"^", 12, "BAA"}, {"^", 18, "BAA"}, {"^", 19, "CAA"},
        {"^", 26, "CAA"}, {"^", 27, "DAA"}, {"^", 35, "EAA"}, {"V", 19, "YAA"},
        {"^^", 2, "CAA"},  // two quick taps: two steps
        {">^", 18, "ABA"},  // right held 18 passes moves once: up steps the second box
        {">^", 19, "AAC"},  // 19: twice, and up steps the third twice
    };
    for (const Case &c : cases) {
        Visit v;
        EXPECT_EQ(v.taps(c.taps, c.held).run(), c.kept) << c.taps << " held " << c.held;
    }
}

// Backspace steps back and clears the letter it steps over; after the last
// letter is typed the cursor stays on it, so that one goes first. A cleared
// letter is drawn dim, as an unset one, and kept as A.
TEST_F(InitialsScreen, BackspaceClearsTheLetterItStepsBackOver) {
    struct Case {
        const char *taps;
        const char *kept;
        const char *bright;  // the boxes drawn bright just before the end
        int cursor;          // and the cursor's box then
    };
    const Case cases[] = {
        {"qz#", "QAA", "100", 1},   {"qzx#", "QZA", "110", 2}, {"qzx##", "QAA", "100", 1},
        {"qzx###", "AAA", "000", 0}, {"#q", "QAA", "100", 1},  {"qzx##m", "QMA", "110", 2},
    };
    for (const Case &c : cases) {
        Visit v;
        v.taps(c.taps);
        const int last_pass = 2 + static_cast<int>(strlen(c.taps)) * (TAP + GAP);
        EXPECT_EQ(v.run(), c.kept) << c.taps;
        if (script.num_frames <= last_pass) {
            ADD_FAILURE() << c.taps << ": the screen ended before its last tap";
            continue;
        }
        const Frame &f = script.frames[last_pass - 1];
        EXPECT_STREQ(f.chosen, c.bright) << c.taps;
        EXPECT_EQ(f.cursor, c.cursor) << c.taps;
    }
}

// Nothing is chosen when the screen opens: three dim A's, the cursor on the first.
TEST_F(InitialsScreen, OpensWithThreeUnsetLettersDrawnDim) {
    Visit v;
    v.taps("");
    EXPECT_EQ(v.run(), "AAA");
    ASSERT_GT(script.num_frames, 1);
    EXPECT_STREQ(script.frames[0].chosen, "000");
    EXPECT_EQ(script.frames[0].cursor, 0);
}

// After a game enters the hall and the initials are kept, the hall is shown
// with the new row lit for about four seconds (or until a button is pressed
// afresh), then the game loop goes on to the title. The attract mode's hall
// lights no row.
TEST(GameOverHall, TheNewEntryIsShownLitThenTheTitle) {
    ASSERT_TRUE(headless_init(true));
    load_screen_images();
    const uint32_t up = bit(Button::JOY_UP), start = bit(Button::START);
    struct Case {
        const char *what;
        uint32_t after_start[4];  // what the hall finds held after START kept the initials
        int min_lit, max_lit;     // frames with the row lit
    };
    const Case cases[] = {
        {"nobody touches a button", {start, start, 0, 0}, 200, 260},
        {"a button pressed afresh ends it", {start, 0, up, up}, 1, 20},
    };
    for (const Case &c : cases) {
        hall = HallTable{};
        hall_insert(hall, HallEntry{5000, 9, "TOP"});
        write_hall();
        score = 900;  // second place
        current_level = 4;
        game_in_play = 1;
        Visit v;
        v.hold_buttons(up, 2, 3).hold_buttons(start, 5, 6);
        for (int i = 0; i < 4; i++) v.hold_buttons(c.after_start[i], 6 + i, 7 + i);
        script.lit_row = 1;
        v.start_watching();
        testing::internal::CaptureStdout();
        game_over();
        testing::internal::GetCapturedStdout();
        Visit::stop_watching();
        int lit = 0;
        for (int i = 0; i < script.num_frames; i++) lit += script.frames[i].hall_row_lit;
        EXPECT_GE(lit, c.min_lit) << c.what;
        EXPECT_LE(lit, c.max_lit) << c.what;
        read_hall();
        EXPECT_STREQ(hall.entries[1].initials, "BAA") << c.what;
    }
    // The attract mode's hall, with the same entries: nothing lit, whichever row.
    for (int row : {0, 1}) {
        Visit v;
        script.lit_row = row;
        v.hold_buttons(0, 0, 1);
        v.start_watching();
        hall_screen();
        Visit::stop_watching();
        int lit = 0;
        for (int i = 0; i < script.num_frames; i++) lit += script.frames[i].hall_row_lit;
        EXPECT_EQ(lit, 0) << "row " << row;
        EXPECT_GE(script.num_frames, 500) << "the hall was shown";
    }
    hall = HallTable{};
    write_hall();
    write_checked_value("score", "high", 0);
    write_checked_value("score", "level", 0);
    score = 0;
}
