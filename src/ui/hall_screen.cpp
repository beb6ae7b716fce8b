// The hall of fame's page and the marks of a game playing itself.
#include "ui/hall_screen.h"

#include "display/assets.h"
#include "display/pages.h"
#include "display/transitions.h"
#include "platform/buttons.h"
#include "platform/input.h"
#include "platform/pacing.h"
#include "platform/platform_texts.h"
#include "ui/screen_art.h"
#include "ui/title.h"

namespace {

constexpr int CHROME_BAND_H = 45;   // rows of the chrome strip under the heading
constexpr int CHROME_STEP = 8;      // pixels the strip moves per pass, as on the title
constexpr int CHROME_PERIOD = 120;  // the strip repeats every 120 pixels
constexpr int ROWS_Y = 53;          // first row's text
constexpr int ROW_H = 14;           // between two rows
constexpr int RANK_X = 58, INITIALS_X = 72, SCORE_X = 218, LEVEL_X = 276;  // column anchors
constexpr int LIT_BAND_X1 = 32, LIT_BAND_X2 = 287;  // the band behind a lit row, inside the frame
constexpr int BLINK_FRAMES = 32;    // half a blink of "PRESS START"
constexpr int END_CARD_US = 2000000;  // how long "END OF REPLAY" stays
constexpr int HELP_STRIP_ROWS = 10;   // the picture's help line at the bottom, and a row above
// The DEMO and REPLAY mark sits at the bottom left, over the world: the top
// rows are the HUD's (icons, score, lives, radar), which the player reads.
constexpr int MARK_X = 1, MARK_Y = SCREEN_H_PX - 20;
constexpr int PRESS_START_Y = 200;

// One row: rank, initials, score and level, or dashes for an empty place.
void draw_row(BITMAP *page, const HallTable &table, int i, int colour) {
    const int y = ROWS_Y + i * ROW_H;
    textprintf_right_ex(page, large_font, RANK_X, y, colour, -1, "%d.", i + 1);
    if (i >= table.count) {
        textout_ex(page, large_font, "---", INITIALS_X, y, makecol(90, 100, 130), -1);
        return;
    }
    const HallEntry &e = table.entries[i];
    textout_ex(page, large_font, e.initials, INITIALS_X, y, colour, -1);
    textprintf_right_ex(page, large_font, SCORE_X, y, colour, -1, "%d", e.score);
    textprintf_right_ex(page, large_font, LEVEL_X, y, colour, -1, "L%02d", e.level);
}

} // namespace

void draw_hall_backdrop(BITMAP *page, int pass) {
    blit(screen_images[IMG_CHROME], page, (pass * CHROME_STEP) % CHROME_PERIOD, 0, 0, 0,
         SCREEN_W_PX, CHROME_BAND_H);
    masked_blit(screen_images[IMG_HALL], page, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void draw_hall(BITMAP *page, const HallTable &table, int highlight, int pass) {
    draw_hall_backdrop(page, pass);
    if (highlight >= 0 && highlight < HALL_SIZE) {
        // A band behind the lit row: gold letters alone are easily missed in a full table.
        const int y = ROWS_Y + highlight * ROW_H;
        rectfill(page, LIT_BAND_X1, y - 1, LIT_BAND_X2, y + ROW_H - 2, makecol(90, 24, 36));
    }
    for (int i = 0; i < HALL_SIZE; i++) {
        const int colour = i == highlight ? makecol(255, 210, 90) : makecol(255, 255, 255);
        draw_row(page, table, i, colour);
    }
}

HallResult hall_screen() {
    load_screen_images();
    HallResult result = HALL_TIMED_OUT;
    for (int pass = 0; pass < HALL_SHOW_PASSES; pass++) {
        BITMAP *page = draw_page();
        draw_hall(page, hall, -1, pass);
        // A handheld's buttons in place of the picture's keys.
        if (const char *help = platform_texts().hall_help) {
            cover_hall_help(page);
            paint_title_help(page, help);
        }
        const ActionBits flags = read_actions();
        wait_for_retrace();
        flip_page();
        if (flags & action_mask(ACTION_START)) {
            result = HALL_PLAY;
            break;
        }
        if (flags != 0 || other_key_pressed()) {  // the picture says: any other key
            result = HALL_TO_TITLE;
            break;
        }
    }
    BITMAP *shown = shown_page();
    clear_bitmap(shown);
    fade_out(shown, 16);
    return result;
}

void cover_hall_help(BITMAP *page) {
    rectfill(page, 0, SCREEN_H_PX - HELP_STRIP_ROWS, SCREEN_W_PX - 1, SCREEN_H_PX - 1,
             makecol(8, 10, 20));
}

void hall_entry_screen(int place) {
    load_screen_images();
    uint32_t ignored = ~uint32_t{0};  // held as the screen opens: START or the key that entered
    for (int pass = 0; pass < HALL_ENTRY_SHOW_PASSES; pass++) {
        BITMAP *page = draw_page();
        draw_hall(page, hall, place, pass);
        // Here every button leads to the title: the picture's "ENTER: START"
        // would not be true.
        cover_hall_help(page);
        const uint32_t buttons = read_physical_buttons();
        ignored &= buttons;
        wait_for_retrace();
        flip_page();
        if (buttons & ~ignored) break;
    }
    fade_out(shown_page(), 16);
}

void draw_self_play_mark(BITMAP *page, const char *mark, bool press_start, int frame) {
    const int w = text_length(large_font, mark);
    rectfill(page, MARK_X + 1, MARK_Y + 1, MARK_X + w + 8, MARK_Y + 16, makecol(140, 0, 0));
    rect(page, MARK_X, MARK_Y, MARK_X + w + 9, MARK_Y + 17, makecol(255, 255, 255));
    textout_ex(page, large_font, mark, MARK_X + 5, MARK_Y + 2, makecol(255, 255, 255), -1);
    if (press_start && (frame / BLINK_FRAMES) % 2 == 0) {
        textout_centre_ex(page, large_font, "PRESS START", SCREEN_W_PX / 2, PRESS_START_Y,
                          makecol(255, 230, 90), makecol(0, 0, 0));
    }
}

void end_of_replay_card(int final_score) {
    BITMAP *page = draw_page();
    rectfill(page, 70, 90, 250, 146, makecol(0, 0, 32));
    rect(page, 69, 89, 251, 147, makecol(255, 255, 255));
    textout_centre_ex(page, large_font, "END OF REPLAY", 160, 98, makecol(255, 210, 90), -1);
    textprintf_centre_ex(page, large_font, 160, 120, makecol(255, 255, 255), -1, "SCORE %d",
                         final_score);
    flip_page();
    screen_sleep_us(END_CARD_US);
    fade_out(shown_page(), 16);  // the card: the page being drawn next lacks it
}
