// The title screen: the picture slides in, settles with a wobble, and loops
// over a scrolling chrome strip until the player plays or quits.
#include "ui/title.h"

#include "audio/sfx.h"
#include "display/assets.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/platform_texts.h"
#include "state/game_state.h"
#include "ui/pause_menu.h"
#include "ui/screen_art.h"

namespace {

constexpr int PANEL_W = 80, PANEL_H = 14;
constexpr int SCORE_PANEL_X = 223, SCORE_PANEL_Y = 170;
constexpr int LEVEL_PANEL_X = 223, LEVEL_PANEL_Y = 208;  // clear of the help line
constexpr int PANEL_TEXT_X = 40, PANEL_TEXT_Y = -2;
constexpr int CHROME_BAND_H = 45;   // rows of the chrome strip shown
constexpr int CHROME_STEP = 8;      // pixels the strip moves per pass
constexpr int CHROME_LAST = 112;    // last source x before it wraps to 0
constexpr int SLIDE_STEP = 2;
constexpr int SETTLE_PAUSE_US = 10000;
constexpr int LEVEL_SOUND_FREQ = 2000;

// Stars that twinkle over the title's sky, each at its own pace: the chrome
// alone repeats four times a second, so without them the title would look
// like a still picture to anyone passing by. Places are on the picture's dark
// sky, clear of the ships; periods (in passes) share no factor with each
// other or a second, so the sky never repeats while the title is up.
struct TwinkleStar {
    int x, y;    // centre on the page
    int period;  // passes from dark to bright and back
};
constexpr TwinkleStar TWINKLE_STARS[] = {
    {14, 68, 97},    // above the first lander
    {92, 70, 131},   // between the first lander and the rocket
    {148, 78, 113},  // above the rocket's nose
    {124, 64, 157},  // under the banner's left half
    {306, 72, 149},  // right edge, high
    {254, 140, 89},  // under the third lander
    {188, 132, 107}, // right of the rocket
    {232, 112, 163}, // between the landers on the right
    {20, 140, 79},   // left, above the planet
    {80, 158, 121},  // over the planet's rim
    {300, 150, 139}, // right, above the panels
    {176, 160, 101}, // above the hi-score panel's label
};
constexpr int TWINKLE_DIM = 48;  // below this brightness a star is not drawn

// Source offsets of the settling wobble; negative moves the picture down.
constexpr int BOUNCE_OFFSETS[] = {-1, -3, -5, -6, -4, -2, -1, 1, 3, 5, 4, 3, 2, 1, 0};

// Draws one centred number into a panel cleared to the mask colour.
void render_panel(BITMAP *panel, const char *format, int value) {
    clear_to_color(panel, bitmap_mask_color(panel));
    textprintf_centre_ex(panel, large_font, PANEL_TEXT_X, PANEL_TEXT_Y, makecol(255, 255, 255),
                         -1, format, value);
}

// The picture's halves move in from both sides over whatever is on the pages.
void slide_in(BITMAP *picture) {
    for (int n = SCREEN_W_PX; n >= SCREEN_W_PX / 2; n -= SLIDE_STEP) {
        draw_sliding_halves(picture, n);
        flip_page();
    }
}

// The picture bobs a few pixels up and down before it settles.
void settle(BITMAP *picture) {
    for (int i = 0; BOUNCE_OFFSETS[i] != 0; i++) {
        flip_page();
        clear_bitmap(draw_page());
        masked_blit(picture, draw_page(), 0, BOUNCE_OFFSETS[i], 0, 0, SCREEN_W_PX, SCREEN_H_PX);
    }
}

// The level panel's up/down, the pause menu, START and quit; the first that
// holds wins. Called by title_pass once the cooldown is over.
void take_input(TitleVisit &visit, ActionBits flags) {
    if (flags & action_mask(ACTION_THRUST)) {
        if (current_level < best_level) {
            current_level++;
            play_sfx(SND_REBOUND_3, PAN_CENTRE, LEVEL_SOUND_FREQ);
        }
        visit.cooldown = TITLE_COOLDOWN_PASSES;
    } else if (flags & action_mask(ACTION_REVERSE)) {
        if (current_level > 0) {
            current_level--;
            play_sfx(SND_REBOUND_3, PAN_CENTRE, LEVEL_SOUND_FREQ);
        }
        visit.cooldown = TITLE_COOLDOWN_PASSES;
    } else if (flags & action_mask(ACTION_MENU)) {
        clear_to_color(draw_page(), makecol(0, 0, 32));
        flip_page();
        clear_to_color(draw_page(), makecol(0, 0, 16));
        pause_menu();
        // START leaves the menu and is still held as the title comes back:
        // it must not start a game too.
        visit.held_since_menu = true;
    } else if (flags & action_mask(ACTION_START)) {
        visit.result = TITLE_PLAY;
    } else if ((flags & action_mask(ACTION_WEAPON_PREV)) &&
               (flags & action_mask(ACTION_WEAPON_NEXT))) {
        visit.result = TITLE_QUIT;
    }
}

// The twinkling stars at a pass: each a dot, with short arms when bright.
// Called by title_pass.
void draw_twinkles(BITMAP *page, int pass) {
    for (const TwinkleStar &star : TWINKLE_STARS) {
        const int phase = pass % star.period;
        const int half = star.period / 2;
        const int v = 255 * (phase < half ? phase : star.period - phase) / half;
        if (v < TWINKLE_DIM) continue;
        const int blue = v + 40 > 255 ? 255 : v + 40;
        putpixel(page, star.x, star.y, makecol(v, v, blue));
        if (v < 160) continue;
        const int arm = makecol(v / 2, v / 2, blue / 2 + 40);
        putpixel(page, star.x - 1, star.y, arm);
        putpixel(page, star.x + 1, star.y, arm);
        putpixel(page, star.x, star.y - 1, arm);
        putpixel(page, star.x, star.y + 1, arm);
    }
}

} // namespace

void paint_title_help(BITMAP *picture, const char *help) {
    if (!help) return;
    const int top = picture->h - text_height(small_font);
    rectfill(picture, 0, top, picture->w - 1, picture->h - 1, makecol(10, 12, 28));
    // The picture's own help line's colour.
    textout_centre_ex(picture, small_font, help, picture->w / 2, top, makecol(210, 220, 240), -1);
}

void render_level_panel(BITMAP *panel) { render_panel(panel, "%02d", current_level + 1); }

void title_pass(TitleVisit &visit) {
    visit.scroll = visit.scroll == CHROME_LAST ? 0 : visit.scroll + CHROME_STEP;
    BITMAP *page = draw_page();
    blit(screen_images[IMG_CHROME], page, visit.scroll, 0, 0, 0, SCREEN_W_PX, CHROME_BAND_H);
    BITMAP *picture = screen_images[IMG_TITLE];
    masked_blit(picture, page, 0, 0, 0, 0, picture->w, picture->h);
    draw_twinkles(page, visit.passes++);
    masked_blit(visit.score_panel, page, 0, 0, SCORE_PANEL_X, SCORE_PANEL_Y, PANEL_W, PANEL_H);
    masked_blit(visit.level_panel, page, 0, 0, LEVEL_PANEL_X, LEVEL_PANEL_Y, PANEL_W, PANEL_H);
    const ActionBits flags = read_actions();
    visit.idle = flags == 0 ? visit.idle + 1 : 0;
    if (flags == 0) visit.held_since_menu = false;
    if (visit.cooldown > 0) visit.cooldown--;
    if (visit.cooldown == 0 && flags != 0 && !visit.held_since_menu) take_input(visit, flags);
    render_level_panel(visit.level_panel);
    flip_page();
}

int title_screen(bool attract) {
    load_screen_images();
    TitleVisit visit = {TITLE_RUNNING, 0, 0, create_bitmap(PANEL_W, PANEL_H),
                        create_bitmap(PANEL_W, PANEL_H)};
    BITMAP *picture = screen_images[IMG_TITLE];
    paint_title_help(picture, platform_texts().title_help);
    slide_in(picture);
    screen_sleep_us(SETTLE_PAUSE_US);
    render_panel(visit.score_panel, "%08d", best_score);
    render_level_panel(visit.level_panel);
    settle(picture);
    while (visit.result == TITLE_RUNNING) {
        wait_for_retrace();
        title_pass(visit);
        if (attract && visit.idle >= TITLE_IDLE_PASSES) visit.result = TITLE_IDLE;
    }
    // The screen turns black at once, then fades as every screen does.
    BITMAP *shown = shown_page();
    clear_bitmap(shown);
    fade_out(shown, 16);
    destroy_bitmap(visit.score_panel);
    destroy_bitmap(visit.level_panel);
    return visit.result;
}
