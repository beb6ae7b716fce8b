// The heads-up display on the headless page: the bars' lengths and colours,
// the radar's blink frames and clip, the icon rows and the cached score panel.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "alien/alien.h"
#include "display/assets.h"
#include "display/pages.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "shell/game.h"
#include "shell/headless.h"
#include "shell/timers.h"
#include "ui/hall_screen.h"
#include "ui/hud.h"

namespace {

// What a probed pixel must show.
enum Ink {
    INK_BLACK,      // the cleared page: nothing drawn here
    INK_WHITE,      // ship dot, shield bar
    INK_RED,        // radar border, blinking carrier
    INK_GREEN,      // searching lander, blink-off descender, blinking mutant
    INK_OLIVE,      // pod
    INK_PODLET,     // podlet pixel
    INK_BAR_0,      // humanoid bar with none in play: blue 55
    INK_BAR_5,      // five in play: blue 155
    INK_BAR_10,     // ten in play: blue 255
    INK_RADAR_BACK, // the radar's translucent background over black
    INK_MARKER,     // the test's mark on the score panel's left columns
};

struct Probe {
    int x, y;
    Ink ink;
};

// An icon strip blitted from its left: `shown` icons, and the cells after
// them up to `cells` empty.
struct IconRow {
    int sprite = -1; // SPR_ row, -1 for no check
    int dest_x = 0;
    int shown = 0;
    int cells = 0;
};

struct HudCase {
    const char *name;
    int shield = 0;                   // shield_timer
    int humans = 0;                   // humanoids in play
    int blink = 0;                    // radar_blink as the radar sees it, after its step
    int alien_state = INACTIVE;       // one alien in slot 0 (INACTIVE: none)
    int alien_x = 0, alien_y = 0;     // its world pixel
    int ship_x = 1000, ship_y = 1000; // radar dot at (306, 22)
    int bombs = 0;
    int lives = 1;
    int score = 1234;      // the score the panel was last drawn with
    int next_score = 1234; // the score of the probed frame
    std::vector<Probe> probes = {};
    IconRow icons = {};
};

std::ostream &operator<<(std::ostream &os, const HudCase &c) {
    return os << c.name;
}

// A world position whose radar pixel is (302, 14), out of the ship's way.
constexpr int MID_X = 800, MID_Y = 600;

const HudCase HUD_CASES[] = {
    // Shield bar: x2 = (int)(shield / 6.25 + 286.0) - 1.
    {.name = "shield_down_leaves_a_two_pixel_stub",
     .shield = 0,
     .probes =
         {{284, 1, INK_BLACK}, {285, 1, INK_WHITE}, {286, 1, INK_WHITE}, {287, 1, INK_BLACK}}},
    {.name = "shield_212_stops_one_short_of_the_edge",
     .shield = 212,
     .probes = {{318, 1, INK_WHITE}, {319, 1, INK_BLACK}}},
    {.name = "shield_213_reaches_the_edge", .shield = 213, .probes = {{319, 1, INK_WHITE}}},
    {.name = "raised_shield_is_cut_at_the_edge",
     .shield = SHIELD_FRAMES,
     .probes = {{286, 1, INK_WHITE}, {319, 1, INK_WHITE}}},
    // Humanoid bar: x2 = (int)(n * 3.2 + 286.0), blue 20n + 55.
    {.name = "no_humanoid_one_pixel_in_blue_55",
     .humans = 0,
     .probes = {{285, 0, INK_BLACK}, {286, 0, INK_BAR_0}, {287, 0, INK_BLACK}}},
    {.name = "five_humanoids_to_302_in_blue_155",
     .humans = 5,
     .probes = {{286, 0, INK_BAR_5}, {302, 0, INK_BAR_5}, {303, 0, INK_BLACK}}},
    {.name = "ten_humanoids_to_318_in_blue_255",
     .humans = 10,
     .probes = {{318, 0, INK_BAR_10}, {319, 0, INK_BLACK}}},
    // Blink on is radar_blink % 8 of 5, 6 or 7.
    {.name = "carrier_hidden_at_blink_4",
     .blink = 4,
     .alien_state = ABDUCTING,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_RADAR_BACK}, {303, 15, INK_RADAR_BACK}}},
    {.name = "carrier_red_at_blink_5",
     .blink = 5,
     .alien_state = ABDUCTING,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_RED}, {303, 15, INK_RED}}},
    {.name = "carrier_red_at_blink_7",
     .blink = 7,
     .alien_state = ABDUCTING,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_RED}}},
    {.name = "carrier_hidden_at_blink_8",
     .blink = 8,
     .alien_state = ABDUCTING,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_RADAR_BACK}}},
    {.name = "descender_green_at_blink_4",
     .blink = 4,
     .alien_state = DESCENDING,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_GREEN}}},
    {.name = "climber_red_at_blink_6",
     .blink = 6,
     .alien_state = ASCENDING,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_RED}}},
    {.name = "mutant_hidden_at_blink_4",
     .blink = 4,
     .alien_state = MUTATED,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_RADAR_BACK}}},
    {.name = "mutant_green_at_blink_5",
     .blink = 5,
     .alien_state = MUTATED,
     .alien_x = MID_X,
     .alien_y = MID_Y,
     .probes = {{302, 14, INK_GREEN}}},
    // The clip holds every mark inside the border: (287, 3) to (317, 27).
    {.name = "ship_left_of_x50_shows_only_its_right_column",
     .ship_x = 10,
     .ship_y = MID_Y,
     .probes = {{286, 14, INK_RED}, {287, 14, INK_WHITE}, {287, 15, INK_WHITE}}},
    {.name = "dot_at_the_right_edge_loses_its_right_column",
     .alien_state = POD,
     .alien_x = 1599,
     .alien_y = MID_Y,
     .probes = {{317, 14, INK_OLIVE}, {318, 14, INK_RED}}},
    {.name = "dot_at_the_bottom_edge_loses_its_lower_row",
     .alien_state = SEARCHING,
     .alien_x = MID_X,
     .alien_y = 1250,
     .probes = {{302, 27, INK_GREEN}, {303, 27, INK_GREEN}, {302, 28, INK_RED}}},
    {.name = "podlet_pixel_above_the_radar_is_clipped_off_the_bar",
     .humans = 5,
     .alien_state = PODLET,
     .alien_x = MID_X,
     .alien_y = -100,
     .probes = {{302, 0, INK_BAR_5}}},
    {.name = "podlet_pixel_on_the_last_inside_row",
     .alien_state = PODLET,
     .alien_x = MID_X,
     .alien_y = 1250,
     .probes = {{302, 27, INK_PODLET}, {303, 27, INK_RADAR_BACK}}},
    // Icons: 8 x min(bombs, 8) and 8 x (min(lives, 10) - 1) pixels wide.
    {.name = "eight_bombs_reach_into_the_score_panel", .bombs = 8, .icons = {SPR_SMARTS, 60, 8, 8}},
    {.name = "twelve_bombs_still_show_eight",
     .bombs = 12,
     .probes = {{124, 0, INK_BLACK}, {124, 6, INK_BLACK}, {127, 6, INK_BLACK}},
     .icons = {SPR_SMARTS, 60, 8, 8}},
    {.name = "no_bomb_no_icon", .bombs = 0, .icons = {SPR_SMARTS, 60, 0, 1}},
    {.name = "lives_1005_show_nine_spare_ships", .lives = 1005, .icons = {SPR_LIVES, 200, 9, 10}},
    {.name = "two_lives_one_spare_ship", .lives = 2, .icons = {SPR_LIVES, 200, 1, 2}},
    {.name = "last_life_no_spare_ship", .lives = 1, .icons = {SPR_LIVES, 200, 0, 1}},
    // The panel is re-rendered only when the score changes.
    {.name = "same_score_blits_the_cached_panel",
     .score = 1234,
     .next_score = 1234,
     .probes = {{120, 5, INK_MARKER}, {123, 11, INK_MARKER}}},
    {.name = "new_score_renders_the_panel_again",
     .score = 1234,
     .next_score = 1235,
     .probes = {{120, 5, INK_BLACK}, {123, 11, INK_BLACK}}},
};

class HudPixelTest : public testing::TestWithParam<HudCase> {
  protected:
    void SetUp() override {
        std::memcpy(saved_aliens_, aliens, sizeof(aliens));
        std::memcpy(saved_humanoids_, humanoids, sizeof(humanoids));
        saved_ship_ = ship;
        saved_ = {
            score,  lives,         smart_bombs, live_humanoids, shield_timer, hyperspace_cooldown,
            weapon, survival_wave, fps_display, radar_blink};
        page = draw_page();
        set_clip_rect(page, 0, 0, page->w - 1, page->h - 1);
        set_trans_blender(0, 0, 0, 128); // as a level start leaves it
        for (Alien &a : aliens)
            a.state = INACTIVE;
        for (Alien &h : humanoids)
            h.state = HUMAN_DEAD;
        survival_wave = 0;
        fps_display = 0;
        hyperspace_cooldown = 1; // no hyperspace icon
        weapon = WEAPON_SINGLE;
    }

    void TearDown() override {
        std::memcpy(aliens, saved_aliens_, sizeof(aliens));
        std::memcpy(humanoids, saved_humanoids_, sizeof(humanoids));
        ship = saved_ship_;
        score = saved_.score;
        lives = saved_.lives;
        smart_bombs = saved_.bombs;
        live_humanoids = saved_.humans;
        shield_timer = saved_.shield;
        hyperspace_cooldown = saved_.cooldown;
        weapon = saved_.weapon;
        survival_wave = saved_.survival;
        fps_display = saved_.fps;
        radar_blink = saved_.blink;
    }

    // The colour an ink stands for on the 16-bit page.
    static int colour(Ink ink) {
        switch (ink) {
        case INK_BLACK:
            return makecol(0, 0, 0);
        case INK_WHITE:
            return makecol(255, 255, 255);
        case INK_RED:
            return makecol(255, 0, 0);
        case INK_GREEN:
            return makecol(0, 255, 0);
        case INK_OLIVE:
            return makecol(128, 128, 0);
        case INK_PODLET:
            return makecol(255, 64, 64);
        case INK_BAR_0:
            return makecol(255, 0, 55);
        case INK_BAR_5:
            return makecol(255, 0, 155);
        case INK_BAR_10:
            return makecol(255, 0, 255);
        case INK_RADAR_BACK:
            return radar_back();
        case INK_MARKER:
            return makecol(12, 200, 90);
        }
        return -1;
    }

    // The radar's background colour over black, blended on a scratch pixel.
    static int radar_back() {
        BITMAP *b = create_bitmap_ex(16, 1, 1);
        clear_to_color(b, 0);
        drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
        rectfill(b, 0, 0, 0, 0, makecol(48, 48, 96));
        solid_mode();
        const int c = getpixel(b, 0, 0);
        destroy_bitmap(b);
        return c;
    }

    // Checks `row.cells` icon cells: the strip's own pixels in the first
    // `row.shown`, what lies under them everywhere else. Returns the number of
    // wrong pixels and describes the first.
    int wrong_icon_pixels(const IconRow &row, std::string &first) const {
        BITMAP *strip = sprite_table[row.sprite].bitmap;
        const int mask = bitmap_mask_color(strip);
        int wrong = 0;
        for (int cell = 0; cell < row.cells; ++cell) {
            for (int v = 0; v < 12; ++v) {
                for (int u = 0; u < 8; ++u) {
                    const int sx = 8 * cell + u;
                    const int x = row.dest_x + sx;
                    const int icon = sx < strip->w ? getpixel(strip, sx, v) : mask;
                    // The score panel (drawn first) holds the marker in its left columns.
                    const int under = x >= 120 && x <= 123 ? colour(INK_MARKER) : colour(INK_BLACK);
                    const int want = cell < row.shown && icon != mask ? icon : under;
                    if (getpixel(page, x, v) == want) continue;
                    if (wrong++ == 0)
                        first = "(" + std::to_string(x) + ", " + std::to_string(v) + ")";
                }
            }
        }
        return wrong;
    }

    BITMAP *page = nullptr;

  private:
    struct Saved {
        int score, lives, bombs, humans, shield, cooldown, weapon, survival, fps, blink;
    };
    Alien saved_aliens_[MAX_ALIENS];
    Alien saved_humanoids_[NUM_HUMANOIDS];
    Ship saved_ship_{};
    Saved saved_{};
};

// The numbers a player reads off the HUD, probed pixel by pixel on a frame
// drawn after one that rendered the score panel and marked its left columns.
TEST_P(HudPixelTest, DrawsTheNumbersThatWouldDriftSilently) {
    const HudCase &c = GetParam();
    ASSERT_NE(score_panel, nullptr);
    ASSERT_NE(large_font, nullptr);
    shield_timer = c.shield;
    live_humanoids = c.humans;
    smart_bombs = c.bombs;
    lives = c.lives;
    ship.x = to_fixed(c.ship_x);
    ship.y = to_fixed(c.ship_y);
    if (c.alien_state != INACTIVE) {
        aliens[0].state = c.alien_state;
        aliens[0].x = to_fixed(c.alien_x);
        aliens[0].y = to_fixed(c.alien_y);
    }

    score = c.score;
    draw_hud(page);
    rectfill(score_panel, 0, 0, 3, 11, colour(INK_MARKER));
    score = c.next_score;
    radar_blink = (c.blink + 255) % 256; // the radar steps it once more
    clear_to_color(page, colour(INK_BLACK));
    draw_hud(page);

    for (const Probe &p : c.probes)
        EXPECT_EQ(getpixel(page, p.x, p.y), colour(p.ink)) << "at (" << p.x << ", " << p.y << ")";
    if (c.icons.sprite >= 0) {
        ASSERT_NE(sprite_table[c.icons.sprite].bitmap, nullptr);
        std::string first;
        EXPECT_EQ(wrong_icon_pixels(c.icons, first), 0) << "first at " << first;
    }
    EXPECT_EQ(radar_blink, c.blink % 256);
}

INSTANTIATE_TEST_SUITE_P(Hud, HudPixelTest, testing::ValuesIn(HUD_CASES),
                         [](const auto &info) { return std::string(info.param.name); });

// The marks of a game playing itself hide nothing the player reads: every
// pixel the HUD draws (all its icons shown) stays as it was under them.
TEST(SelfPlayMark, HidesNoPixelOfTheHud) {
    ASSERT_TRUE(headless_init(true));
    const int saved[] = {lives, smart_bombs, hyperspace_cooldown, score};
    lives = 9;
    smart_bombs = 8;
    hyperspace_cooldown = 0;
    score = 88888888;
    BITMAP *hud_only = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    BITMAP *marked = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    clear_to_color(hud_only, makecol(0, 0, 0));
    draw_hud(hud_only);
    for (const char *mark : {"DEMO", "REPLAY"}) {
        blit(hud_only, marked, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        draw_self_play_mark(marked, mark, true, 0);
        int covered = 0, drawn = 0;
        for (int y = 0; y < SCREEN_H_PX; y++) {
            for (int x = 0; x < SCREEN_W_PX; x++) {
                const int hud = getpixel(hud_only, x, y);
                if (hud == makecol(0, 0, 0)) continue;
                drawn++;
                if (getpixel(marked, x, y) != hud) covered++;
            }
        }
        EXPECT_GT(drawn, 500) << "the HUD drew its icons";
        EXPECT_EQ(covered, 0) << mark << " covers HUD pixels";
    }
    destroy_bitmap(hud_only);
    destroy_bitmap(marked);
    lives = saved[0];
    smart_bombs = saved[1];
    hyperspace_cooldown = saved[2];
    score = saved[3];
}

} // namespace
