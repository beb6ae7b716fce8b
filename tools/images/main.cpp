// gen_images: writes every image the game loads from data/ (sprite strips, HUD icons,
// backgrounds and screens) as 24-bit PNGs with magenta as the transparent colour.
// Usage: gen_images <outdir> [fontfile]
//        gen_images --icons <icondir> <xpm-header>: the desktop icons instead
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iterator>
#include <string>

#include "display/asset_list.h"
#include "generators.h"
#include "icons.h"
#include "png_writer.h"
#include "text.h"

namespace {

// The icon theme's sizes (hicolor/<n>x<n>/apps), and the window icon's.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int WINDOW_ICON_SIZE = 48;

constexpr const char *DEFAULT_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

// What draws a file of the data list (display/asset_list.h), a row for each of its rows.
template <typename Id>
struct Maker {
    Id id;
    Canvas (*make)(Context &);
};

constexpr Maker<SpriteId> SPRITE_MAKERS[] = {
    {SPR_SHIP, make_ship_strip},
    {SPR_THRUST, make_thrust},
    {SPR_SHADOW, make_shadow},
    {SPR_SHIPSHOT, make_shipshot},
    {SPR_LANDER, make_lander},
    {SPR_ALIENSHOT, make_alienshot},
    {SPR_MUTANT, make_mutant},
    {SPR_HUMANOID, make_humanoid},
    {SPR_WARP, make_warp},
    {SPR_LANDER_ABDUCTING, make_lander_abducting},
    {SPR_LANDER_DESCENT, make_lander_descent},
    {SPR_LANDER_ASCENT, make_lander_ascent},
    {SPR_BAITER, make_baiter},
    {SPR_BIT, make_bit},
    {SPR_POD, make_pod},
    {SPR_PODLET, make_podlet},
    {SPR_LIVES, make_lives},
    {SPR_SMARTS, make_smarts},
    {SPR_VARIOUS, make_various},
    {SPR_SHIELD, make_shield},
    {SPR_BOSS, make_boss},
};

constexpr Maker<BackgroundId> BACKGROUND_MAKERS[] = {
    {BG_BACK, make_back},
    {BG_SPACE1, make_space1},
    {BG_SPACE2, make_space2},
};

constexpr Maker<ScreenId> SCREEN_MAKERS[] = {
    {SCR_TITLE, make_titlescreen},
    {SCR_CHROME, make_chrome},
    {SCR_LEVEL_DONE, make_levelscreen},
    {SCR_LEVEL_BACKDROP, make_levelback},
    {SCR_HALL, make_hallscreen},
};

// Whether a maker table has a row for every id of its list, in the list's order. Checked
// at compile time below.
template <typename Id, std::size_t N>
constexpr bool in_list_order(const Maker<Id> (&makers)[N], int count) {
    if (static_cast<int>(N) != count) return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(makers[i].id) != i) return false;
    }
    return true;
}
static_assert(in_list_order(SPRITE_MAKERS, NUM_SPRITES), "a maker per sprite, in the list's order");
static_assert(in_list_order(BACKGROUND_MAKERS, NUM_BACKGROUNDS), "a maker per background");
static_assert(in_list_order(SCREEN_MAKERS, NUM_SCREENS), "a maker per screen");

// One output file: its name, the layout the game expects, and the function that draws it.
struct ImageSpec {
    const char *file;
    int frame_w;
    int frames;
    int height;
    Canvas (*make)(Context &);
};

#define SPRITE_SPEC(id, file, frame_w, frames, height) \
    {file, frame_w, frames, height, SPRITE_MAKERS[id].make},
#define BACKGROUND_SPEC(id, file, w, h) {file, w, 1, h, BACKGROUND_MAKERS[id].make},
#define SCREEN_SPEC(id, file, w, h) {file, w, 1, h, SCREEN_MAKERS[id].make},

// Every image file, in the order of the list: the backgrounds before the screens, so the
// title's planet finds the terrain made.
constexpr ImageSpec IMAGES[] = {
    SKARVELIN_SPRITES(SPRITE_SPEC) SKARVELIN_BACKGROUNDS(BACKGROUND_SPEC)
        SKARVELIN_SCREENS(SCREEN_SPEC)};
constexpr int NUM_IMAGES = int{NUM_SPRITES} + int{NUM_BACKGROUNDS} + int{NUM_SCREENS};
static_assert(std::size(IMAGES) == NUM_IMAGES, "one row per image");

// --icons: writes skarvelin_<n>.png for every icon size and the window's XPM.
int write_icons(const std::string &outdir, const std::string &xpm_path, Context &ctx) {
    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    for (int size : ICON_SIZES) {
        const std::string path = outdir + "/skarvelin_" + std::to_string(size) + ".png";
        if (const std::string err = write_png(path, make_icon(ctx, size), true); !err.empty()) {
            std::fprintf(stderr, "gen_images: %s: %s\n", path.c_str(), err.c_str());
            return 1;
        }
    }
    const Canvas window_icon = make_icon(ctx, WINDOW_ICON_SIZE);
    if (const std::string err = write_xpm_header(xpm_path, window_icon, "skarvelin_icon_xpm");
        !err.empty()) {
        std::fprintf(stderr, "gen_images: %s: %s\n", xpm_path.c_str(), err.c_str());
        return 1;
    }
    std::printf("gen_images: wrote %d icons to %s\n", static_cast<int>(std::size(ICON_SIZES)),
                outdir.c_str());
    return 0;
}

} // namespace

// Generates the terrain on first request; the title screen reuses it for its planet.
const Canvas &Context::terrain() {
    if (!have_terrain_) {
        terrain_ = make_back(*this);
        have_terrain_ = true;
    }
    return terrain_;
}

// Entry point: draws every image of the table and writes it to the output directory.
int main(int argc, char **argv) {
    if (argc == 4 && std::string(argv[1]) == "--icons") {
        Font font;
        if (const std::string err = font.open(DEFAULT_FONT); !err.empty()) {
            std::fprintf(stderr, "gen_images: %s\n", err.c_str());
            return 1;
        }
        Context ctx(font);
        return write_icons(argv[2], argv[3], ctx);
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <outdir> [fontfile]\n", argv[0]);
        return 2;
    }
    const std::string outdir = argv[1];
    const std::string font_path = argc == 3 ? argv[2] : DEFAULT_FONT;

    std::error_code ec;
    std::filesystem::create_directories(outdir, ec);
    if (ec) {
        std::fprintf(stderr, "gen_images: cannot create %s: %s\n", outdir.c_str(),
                     ec.message().c_str());
        return 1;
    }

    Font font;
    if (const std::string err = font.open(font_path); !err.empty()) {
        std::fprintf(stderr, "gen_images: %s\n", err.c_str());
        return 1;
    }
    Context ctx(font);
    const auto start = std::chrono::steady_clock::now();
    try {
        for (const ImageSpec &entry : IMAGES) {
            Canvas img = entry.make == make_back ? ctx.terrain() : entry.make(ctx);
            if (img.width() != entry.frame_w * entry.frames || img.height() != entry.height) {
                std::fprintf(stderr, "gen_images: %s came out %dx%d, expected %dx%d\n", entry.file,
                             img.width(), img.height(), entry.frame_w * entry.frames, entry.height);
                return 1;
            }
            protect_key(img);
            const std::string path = outdir + "/" + entry.file;
            if (const std::string err = write_png(path, img); !err.empty()) {
                std::fprintf(stderr, "gen_images: %s: %s\n", path.c_str(), err.c_str());
                return 1;
            }
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "gen_images: %s\n", e.what());
        return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    std::printf("gen_images: wrote %d images to %s in %lld ms\n", static_cast<int>(NUM_IMAGES),
                outdir.c_str(), static_cast<long long>(ms));
    return 0;
}
