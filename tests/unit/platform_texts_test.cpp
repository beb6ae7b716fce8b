// The texts that name a machine's buttons and folders: the handheld's never
// send its owner to a keyboard, a build folder, a manual page or a window, and
// its title line fits the screen and covers the picture's keyboard line.
#include <gtest/gtest.h>

#include <allegro.h>
#include <algorithm>
#include <string>

#include "display/assets.h"
#include "display/pages.h"
#include "platform/platform_texts.h"
#include "shell/headless.h"
#include "ui/screen_art.h"
#include "ui/title.h"

namespace {

// Every text of a table, one string, for searching.
std::string all_texts(const PlatformTexts &texts) {
    std::string all;
    for (const char *text : {texts.title_help, texts.hall_help, texts.page_mode_usage, texts.keys_usage,
                             texts.settings_places, texts.no_data_advice, texts.broken_data_advice})
        if (text) all += std::string(text) + "\n";
    return all;
}

} // namespace

// What a handheld owner cannot do or has not got, and what the handheld's
// texts must name instead; the desktop's keep naming the keyboard.
TEST(PlatformTexts, HandheldTextsNameItsButtonsAndFolder) {
    const std::string handheld = all_texts(HANDHELD_TEXTS);
    for (const char *absent : {"Enter", "ENTER", "Esc", "ESC", "Q+W", "Q/W", "Space", "build",
                               "cmake", "skarvelin(6)", "window", "XDG_CONFIG_HOME"})
        EXPECT_EQ(handheld.find(absent), std::string::npos) << absent;
    for (const char *present : {"START", "SELECT", "volume", "VOL- + VOL+", "skarvelin.sh",
                                "game's folder"})
        EXPECT_NE(handheld.find(present), std::string::npos) << present;
    const std::string desktop = all_texts(DESKTOP_TEXTS);
    EXPECT_NE(desktop.find("Q+W on the title quit"), std::string::npos);
    EXPECT_EQ(DESKTOP_TEXTS.title_help, nullptr);  // the picture's own line stays
    // A Windows player has Explorer and a zip, not a build folder.
    const std::string windows = all_texts(WINDOWS_TEXTS);
    for (const char *absent : {"build", "cmake", "skarvelin(6)", "./skarvelin"})
        EXPECT_EQ(windows.find(absent), std::string::npos) << absent;
    for (const char *present : {"Extract All", "skarvelin.exe", "Q+W on the title quit"})
        EXPECT_NE(windows.find(present), std::string::npos) << present;
    // This build is a desktop's, on Linux or on Windows.
    EXPECT_TRUE(&platform_texts() == &DESKTOP_TEXTS || &platform_texts() == &WINDOWS_TEXTS);
}

// The handheld's line painted on the title picture: inside the screen's
// width with a margin, over every row of the picture's own line, and nothing
// above it touched; no line leaves the picture as it was.
TEST(PlatformTexts, TitleHelpLineCoversThePicturesOwn) {
    ASSERT_TRUE(headless_init(true));
    load_screen_images();
    BITMAP *original = screen_images[IMG_TITLE];
    BITMAP *picture = create_bitmap(original->w, original->h);
    blit(original, picture, 0, 0, 0, 0, original->w, original->h);
    paint_title_help(picture, nullptr);
    int changed = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x)
            changed += getpixel(picture, x, y) != getpixel(original, x, y);
    EXPECT_EQ(changed, 0);

    paint_title_help(picture, HANDHELD_TEXTS.title_help);
    const int strip = text_height(small_font);
    EXPECT_GE(strip, 9);  // the picture's line and its dimmed strip are 9 rows
    const int dark = getpixel(picture, 0, picture->h - 1);
    int left = picture->w, right = -1, above = 0;
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            const int c = getpixel(picture, x, y);
            if (y < picture->h - strip) above += c != getpixel(original, x, y);
            else if (c != dark) left = std::min(left, x), right = std::max(right, x);
        }
    EXPECT_EQ(above, 0);
    EXPECT_GE(left, 4) << "the line runs off the left edge";
    EXPECT_LE(right, picture->w - 5) << "the line runs off the right edge";
    EXPECT_GT(right - left, picture->w / 2) << "no line drawn";
    destroy_bitmap(picture);
    // The hall of fame's line is painted the same way, over its strip.
    EXPECT_LE(text_length(small_font, HANDHELD_TEXTS.hall_help), SCREEN_W_PX - 8);
}
