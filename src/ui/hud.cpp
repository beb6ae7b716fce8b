// The heads-up display: score panel, frame-rate bar, radar and icons.
#include "ui/hud.h"

#include <algorithm>

#include "alien/alien.h"
#include "display/assets.h"
#include "player/humanoid.h"
#include "player/ship.h"
#include "player/shot.h"
#include "player/world.h"
#include "state/frame_rate.h"
#include "state/game_state.h"

BITMAP *score_panel = nullptr;
int radar_blink = 0;

namespace {

constexpr int RADAR_LEFT = 286, RADAR_TOP = 2, RADAR_RIGHT = 318, RADAR_BOTTOM = 28;
constexpr Fixed RADAR_SCALE = 3276800;  // 50 world pixels per radar pixel

int last_drawn_score = -1;  // the score the panel holds; -1 forces the first render

// How an alien state shows on the radar.
enum RadarMark { MARK_NONE, MARK_DOT, MARK_BLINK_DOT, MARK_PIXEL };

struct RadarStyle {
    RadarMark mark;
    int r, g, b;        // dot colour (blink on, for MARK_BLINK_DOT)
    bool steady_green;  // blinking kinds: green dot while the blink is off
};

// clang-format off
constexpr RadarStyle RADAR_STYLES[NUM_ALIEN_STATES] = {
    {MARK_NONE,      0,   0,   0, false},  // INACTIVE
    {MARK_NONE,      0,   0,   0, false},  // WARPING
    {MARK_DOT,       0, 255,   0, false},  // SEARCHING
    {MARK_NONE,      0,   0,   0, false},  // SPOTTED
    {MARK_BLINK_DOT, 255, 0,   0, true},   // DESCENDING
    {MARK_BLINK_DOT, 255, 0,   0, true},   // ASCENDING
    {MARK_BLINK_DOT, 255, 0,   0, false},  // ABDUCTING
    {MARK_NONE,      0,   0,   0, false},  // AGGRESSIVE
    {MARK_BLINK_DOT, 0, 255,   0, false},  // MUTATED
    {MARK_DOT,       0, 255, 255, false},  // BAITER
    {MARK_PIXEL,   255, 255, 128, false},  // BIT
    {MARK_DOT,     128, 128,   0, false},  // POD
    {MARK_PIXEL,   255,  64,  64, false},  // PODLET
    {MARK_DOT,     255, 255,   0, false},  // BOSS
    {MARK_NONE,      0,   0,   0, false},  // EXPLODING
    {MARK_NONE,      0,   0,   0, false},  // DEAD
};
// clang-format on
static_assert(sizeof(RADAR_STYLES) / sizeof(RADAR_STYLES[0]) == NUM_ALIEN_STATES);

// Radar pixel of a world position.
int radar_x(Fixed x) { return RADAR_LEFT + x / RADAR_SCALE; }
int radar_y(Fixed y) { return RADAR_TOP + y / RADAR_SCALE; }

// One alien's radar mark by its state.
void radar_alien(BITMAP *page, const Alien &a, bool blink_on) {
    if (a.state < 0 || a.state >= NUM_ALIEN_STATES) return;
    const RadarStyle &s = RADAR_STYLES[a.state];
    int x = radar_x(a.x), y = radar_y(a.y);
    switch (s.mark) {
    case MARK_DOT:
        draw_dot(page, x, y, makecol(s.r, s.g, s.b));
        break;
    case MARK_BLINK_DOT:
        if (blink_on) draw_dot(page, x, y, makecol(s.r, s.g, s.b));
        else if (s.steady_green) draw_dot(page, x, y, makecol(0, 255, 0));
        break;
    case MARK_PIXEL:
        putpixel(page, x, y, makecol(s.r, s.g, s.b));
        break;
    case MARK_NONE:
        break;
    }
}

// The score panel: re-rendered only when the score changed.
void draw_score_panel(BITMAP *page) {
    if (survival_wave) {
        clear_to_color(score_panel, makecol(255, 0, 255));
        return;
    }
    if (score != last_drawn_score) {
        clear_to_color(score_panel, makecol(255, 0, 255));
        textprintf_centre_ex(score_panel, large_font, 40, -4, makecol(255, 255, 255), -1, "%08d",
                             score);
        last_drawn_score = score;
    }
    masked_blit(score_panel, page, 0, 0, 120, 0, 80, 12);
}

} // namespace

// Makes the 80x12 score panel. Called once by start-up and the headless runner.
void create_score_panel() { score_panel = create_bitmap(80, 12); }

// Score panel, frame-rate bar, radar and, outside survival waves, the icons.
// Called at the end of every frame of play.
void draw_hud(BITMAP *page) {
    if (score_panel && large_font) draw_score_panel(page);
    if (fps_display) {
        count_frame();
        hline(page, 0, 239, fps.load(), makecol(255, 255, 255));
    }
    draw_radar(page, live_humanoids);
    if (!survival_wave) draw_status_icons(page, lives, smart_bombs);
}

// Steps the blink, then draws the radar, its humanoid and shield bars and,
// clipped to its inside, the ship, the aliens and the humanoids. Called by draw_hud.
void draw_radar(BITMAP *page, int n) {
    radar_blink = (radar_blink + 1) % 256;
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 128);
    rectfill(page, RADAR_LEFT, RADAR_TOP, RADAR_RIGHT, RADAR_BOTTOM, makecol(48, 48, 96));
    solid_mode();
    rect(page, RADAR_LEFT, RADAR_TOP, RADAR_RIGHT, RADAR_BOTTOM, makecol(255, 0, 0));
    hline(page, RADAR_LEFT, 0, static_cast<int>(n * 3.2 + 286.0), makecol(255, 0, 20 * n + 55));
    hline(page, RADAR_LEFT, 1, static_cast<int>(shield_timer / 6.25 + 286.0) - 1,
          makecol(255, 255, 255));
    set_clip_rect(page, RADAR_LEFT + 1, RADAR_TOP + 1, RADAR_RIGHT - 1, RADAR_BOTTOM - 1);
    draw_dot(page, radar_x(ship.x), radar_y(ship.y), makecol(255, 255, 255));
    bool blink_on = radar_blink % 8 >= 5;
    for (const Alien &a : aliens) radar_alien(page, a, blink_on);
    for (const Alien &h : humanoids)
        if (h.state == HUMAN_WALKING || h.state == HUMAN_RUNNING)
            draw_dot(page, radar_x(h.x), radar_y(h.y), makecol(255, 128, 255));
    set_clip_rect(page, 0, 0, 320, 239);
}

// Up to 8 smart bombs, up to 9 spare ships, the hyperspace-ready and weapon
// icons. Called by draw_hud outside survival waves.
void draw_status_icons(BITMAP *page, int lives_left, int bombs) {
    BITMAP *smarts = sprite_table[SPR_SMARTS].bitmap;
    BITMAP *ships = sprite_table[SPR_LIVES].bitmap;
    BITMAP *various = sprite_table[SPR_VARIOUS].bitmap;
    if (smarts) masked_blit(smarts, page, 0, 0, 60, 0, 8 * std::min(bombs, 8), 12);
    if (ships) masked_blit(ships, page, 0, 0, 200, 0, 8 * (std::min(lives_left, 10) - 1), 12);
    if (!various) return;
    if (hyperspace_cooldown == 0) masked_blit(various, page, 0, 0, 4, 4, 8, 8);
    masked_blit(various, page, 8 * (weapon + 1), 0, 15, 4, 8, 8);
}
