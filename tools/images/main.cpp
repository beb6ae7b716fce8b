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

#include "generators.h"
#include "icons.h"
#include "png_writer.h"
#include "text.h"

namespace {

// The icon theme's sizes (hicolor/<n>x<n>/apps), and the window icon's.
constexpr int ICON_SIZES[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int WINDOW_ICON_SIZE = 48;

constexpr const char *DEFAULT_FONT = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";

enum ImageId {
    IMG_SHIP_STRIP,
    IMG_THRUST,
    IMG_SHADOW,
    IMG_SHIPSHOT,
    IMG_LANDER,
    IMG_LANDER_DESCENT,
    IMG_LANDER_ASCENT,
    IMG_LANDER_ABDUCTING,
    IMG_MUTANT,
    IMG_HUMANOID,
    IMG_WARP,
    IMG_ALIENSHOT,
    IMG_BAITER,
    IMG_BIT,
    IMG_POD,
    IMG_PODLET,
    IMG_BOSS,
    IMG_SHIELD,
    IMG_LIVES,
    IMG_SMARTS,
    IMG_VARIOUS,
    IMG_BACK,
    IMG_SPACE1,
    IMG_SPACE2,
    IMG_TITLESCREEN,
    IMG_CHROME,
    IMG_LEVELSCREEN,
    IMG_LEVELBACK,
    IMG_HALLSCREEN,
    NUM_IMAGES
};

// One output file: its name, the layout the game expects, and the function that draws it.
struct ImageSpec {
    const char *file;
    int frame_w;
    int frames;
    int height;
    Canvas (*make)(Context &);
};

constexpr ImageSpec IMAGES[] = {
    {"ship_strip.png", 24, 32, 24, make_ship_strip},            // IMG_SHIP_STRIP: 32 headings
    {"thrust.png", 8, 9, 16, make_thrust},                      // IMG_THRUST: 0 ember .. 8 ignition
    {"shadow.png", 15, 1, 6, make_shadow},                      // IMG_SHADOW: drawn translucent
    {"shipshot.png", 3, 1, 3, make_shipshot},                   // IMG_SHIPSHOT
    {"lander.png", 13, 4, 13, make_lander},                     // IMG_LANDER: hunting
    {"lander_descent.png", 13, 4, 13, make_lander_descent},     // IMG_LANDER_DESCENT: claws out
    {"lander_ascent.png", 13, 4, 20, make_lander_ascent},       // IMG_LANDER_ASCENT: lifting
    {"lander_abducting.png", 13, 1, 20, make_lander_abducting}, // IMG_LANDER_ABDUCTING
    {"mutant.png", 13, 4, 13, make_mutant},                     // IMG_MUTANT
    {"humanoid.png", 8, 4, 12, make_humanoid},                  // IMG_HUMANOID: walk cycle
    {"warp.png", 32, 4, 32, make_warp},                         // IMG_WARP: portal swirl
    {"alienshot.png", 5, 14, 5, make_alienshot},                // IMG_ALIENSHOT: 0..9, 4..13
    {"baiter.png", 12, 4, 12, make_baiter},                     // IMG_BAITER
    {"bit.png", 7, 4, 7, make_bit},                             // IMG_BIT: spinning mine
    {"pod.png", 12, 4, 12, make_pod},                           // IMG_POD
    {"podlet.png", 12, 4, 12, make_podlet},                     // IMG_PODLET
    {"boss.png", 64, 4, 34, make_boss},                         // IMG_BOSS: mothership
    {"shield.png", 24, 1, 30, make_shield},                     // IMG_SHIELD: rotated by the game
    {"lives.png", 8, 10, 12, make_lives},                       // IMG_LIVES: spare ships
    {"smarts.png", 8, 8, 12, make_smarts},                      // IMG_SMARTS: Organic Blasts
    {"various.png", 8, 4, 8, make_various},                     // IMG_VARIOUS: hyperspace, weapons
    {"back.png", 1600, 1, 1200, make_back},                     // IMG_BACK: planet surface
    {"space1.png", 640, 1, 480, make_space1},                   // IMG_SPACE1: far star layer
    {"space2.png", 1600, 1, 1200, make_space2},                 // IMG_SPACE2: near layer, masked
    {"titlescreen.png", 320, 1, 240, make_titlescreen},         // IMG_TITLESCREEN
    {"chrome.png", 432, 1, 45, make_chrome},                    // IMG_CHROME: wraps every 120
    {"levelscreen.png", 320, 1, 240, make_levelscreen},         // IMG_LEVELSCREEN
    {"levelback.png", 436, 1, 240, make_levelback},             // IMG_LEVELBACK: wraps every 120
    {"hallscreen.png", 320, 1, 240, make_hallscreen},           // IMG_HALLSCREEN: chrome band see-through
};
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
