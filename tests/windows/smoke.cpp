// The Windows build's first light: every library the game links, used once
// the way the game uses it, in one .exe that scripts/windows-deps.sh check
// runs under Wine. It opens a 640x480 window, draws a picture the check can
// find again in a screenshot, reads the space bar the check presses, and
// prints one line per library; any library that does not do its part ends
// it with "smoke: FAILED" and status 1. (No key or no sound device is told,
// not failed: the check decides.)
//
//   smoke.exe QUAD_PNG ORANGE_JPG FONT_TTF
//
// QUAD_PNG is a 2x2 picture (red, green / blue, white), ORANGE_JPG a plain
// orange one, both made by the check with another encoder than ours.
#include <allegro.h>
#include <aldumb.h>
#include <jpgalleg.h>
#include <loadpng.h>

#include <ft2build.h>
#include FT_FREETYPE_H

// Our main stays Allegro's (END_OF_MAIN below), as the game's does.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the check looks for in the screenshot: the window's background, the
// FreeType title's colour and the four colours of the stretched picture.
constexpr int BACKGROUND[3] = {0, 0, 160};
constexpr int TITLE[3] = {255, 255, 0};

// The window's title, by which the check finds it to press a key.
constexpr const char *WINDOW_TITLE = "Skarvelin smoke";

// Timer ticks per second, how long the window stays up, and how long it
// waits for the space bar.
constexpr int TICK_HZ = 100;
constexpr int SHOW_TICKS = 2 * TICK_HZ;
constexpr int KEY_WAIT_TICKS = 5 * TICK_HZ;

// The tiny module the check plays: 64 rows at speed 6, 7.68 s by DUMB's count.
constexpr double MODULE_SECONDS = 64 * 6 / 50.0;

volatile int ticks = 0;

// Allegro's timer callback: counts ticks for the wait at the end.
void tick() { ticks = ticks + 1; }
END_OF_FUNCTION(tick)

// Prints the reason and leaves with status 1; called on any library's failure.
[[noreturn]] void fail(const std::string &why) {
    std::printf("smoke: FAILED: %s\n", why.c_str());
    std::exit(1);
}

// True when an 8-bit colour read back from a 16-bit bitmap is within the
// 5- or 6-bit step of the one expected.
bool near(int got, int want) { return std::abs(got - want) <= 8; }

// Loads the 2x2 PNG through loadpng, checks its four pixels and draws it
// stretched to 128x128 at (x, y) of PAGE; called by main.
void draw_png(BITMAP *page, const char *path, int x, int y) {
    BITMAP *quad = load_png(path, nullptr);
    if (!quad) fail(std::string("load_png ") + path);
    const int want[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int i = 0; i < 4; i++) {
        int c = getpixel(quad, i % 2, i / 2);
        if (!near(getr(c), want[i][0]) || !near(getg(c), want[i][1]) || !near(getb(c), want[i][2]))
            fail("PNG pixel " + std::to_string(i) + " is " + std::to_string(getr(c)) + "," +
                 std::to_string(getg(c)) + "," + std::to_string(getb(c)));
    }
    stretch_blit(quad, page, 0, 0, 2, 2, x, y, 128, 128);
    std::printf("loadpng: %dx%d picture, pixels as drawn\n", quad->w, quad->h);
    destroy_bitmap(quad);
}

// Loads the orange JPEG through jpgalleg, checks its middle pixel and draws
// it at (x, y) of PAGE; called by main.
void draw_jpg(BITMAP *page, const char *path, int x, int y) {
    BITMAP *picture = load_jpg(path, nullptr);
    if (!picture) fail(std::string("load_jpg ") + path + ": error " + std::to_string(jpgalleg_error));
    int c = getpixel(picture, picture->w / 2, picture->h / 2);
    // JPEG is lossy and orange is its worst case in 4:2:0: a wider margin.
    if (std::abs(getr(c) - 255) > 24 || std::abs(getg(c) - 128) > 24 || getb(c) > 24)
        fail("JPEG middle pixel is " + std::to_string(getr(c)) + "," + std::to_string(getg(c)) +
             "," + std::to_string(getb(c)));
    blit(picture, page, 0, 0, x, y, picture->w, picture->h);
    std::printf("jpgalleg: %dx%d picture, orange in the middle\n", picture->w, picture->h);
    destroy_bitmap(picture);
}

// Writes TEXT with FreeType at 56 pixels, its baseline at (x, y) of PAGE, in
// the title colour: every pixel at least half covered; returns the pixels lit.
int draw_freetype(BITMAP *page, const char *font_path, const char *text, int x, int y) {
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library)) fail("FT_Init_FreeType");
    if (FT_New_Face(library, font_path, 0, &face)) fail(std::string("FT_New_Face ") + font_path);
    FT_Set_Pixel_Sizes(face, 0, 56);
    int colour = makecol(TITLE[0], TITLE[1], TITLE[2]);
    int lit = 0;
    for (const char *p = text; *p; p++) {
        if (FT_Load_Char(face, static_cast<unsigned char>(*p), FT_LOAD_RENDER)) fail("FT_Load_Char");
        FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; row++)
            for (unsigned col = 0; col < g->bitmap.width; col++)
                if (g->bitmap.buffer[row * g->bitmap.pitch + col] >= 128) {
                    putpixel(page, x + g->bitmap_left + col, y - g->bitmap_top + row, colour);
                    lit++;
                }
        x += g->advance.x >> 6;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return lit;
}

// A 4-channel Protracker module of one pattern: a looped square wave rising
// C-E-G-C over 64 rows at speed 6; written to PATH for DUMB to load the way
// the game loads its music (from a file).
void write_module(const char *path) {
    std::vector<unsigned char> mod(1084, 0);
    std::snprintf(reinterpret_cast<char *>(mod.data()), 20, "skarvelin smoke");
    unsigned char *sample = &mod[20];  // the first of 31 sample headers
    std::snprintf(reinterpret_cast<char *>(sample), 22, "square");
    sample[22] = 0, sample[23] = 16;   // length: 16 words
    sample[25] = 64;                   // volume
    sample[28] = 0, sample[29] = 16;   // loop length: 16 words, from 0
    for (int i = 1; i < 31; i++) mod[20 + i * 30 + 29] = 1;  // empty samples loop 1 word
    mod[950] = 1;                      // song length: one order
    mod[951] = 127;
    mod[1080] = 'M', mod[1081] = '.', mod[1082] = 'K', mod[1083] = '.';
    const int periods[4] = {428, 339, 285, 214};  // C-2 E-2 G-2 C-3
    std::vector<unsigned char> pattern(64 * 4 * 4, 0);
    for (int row = 0; row < 64; row += 8) {
        unsigned char *note = &pattern[row * 16];
        int period = periods[(row / 8) % 4];
        note[0] = period >> 8;
        note[1] = period & 0xff;
        note[2] = 0x10;  // sample 1, no effect
    }
    pattern[2] |= 0x0f, pattern[3] = 6;  // row 0: speed 6
    mod.insert(mod.end(), pattern.begin(), pattern.end());
    for (int i = 0; i < 32; i++) mod.push_back(i < 16 ? 0x40 : 0xc0);
    FILE *f = std::fopen(path, "wb");
    if (!f || std::fwrite(mod.data(), 1, mod.size(), f) != mod.size() || std::fclose(f))
        fail(std::string("writing ") + path);
}

// What a 64-bit Windows build of Allegro must do as the Linux one does:
// triangle() fills its corners (it once read them from the stack as an
// array, and crashed), and fixmul() truncates its exact product (the game's
// motion, and so its recordings, rest on it). Called by main.
void check_allegro_64_bit() {
    BITMAP *b = create_bitmap_ex(16, 64, 64);
    if (!b) fail("create_bitmap_ex");
    clear_to_color(b, 0);
    triangle(b, 10, 10, 50, 10, 10, 50, 0xffff);
    if (getpixel(b, 20, 20) != 0xffff || getpixel(b, 45, 45) != 0) fail("triangle() drew elsewhere");
    destroy_bitmap(b);
    // x, y, and the product as Linux's x86-64 build gives it.
    const fixed products[][3] = {
        {0x8000, 1, 0},                // half of the smallest step: truncated, not rounded up
        {0x18000, 0x18000, 0x24000},   // 1.5 * 1.5
        {-0x8000, 1, -1},              // a negative product truncates toward minus infinity
        {0x7fff, 0x7fff, 0x3fff},      // just under a half squared
    };
    for (const auto &p : products)
        if (fixmul(p[0], p[1]) != p[2])
            fail("fixmul(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ") = " +
                 std::to_string(fixmul(p[0], p[1])) + ", not " + std::to_string(p[2]));
    std::printf("allegro: triangle() and fixmul() as on Linux\n");
}

// Starts SDL's game controller layer as the game does, and a virtual pad
// through it as the game's tests do; prints what it finds.
void check_sdl() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0)
        fail(std::string("SDL_InitSubSystem: ") + SDL_GetError());
    int real = SDL_NumJoysticks();
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    if (index < 0) fail(std::string("SDL_JoystickAttachVirtual: ") + SDL_GetError());
    if (SDL_NumJoysticks() != real + 1 || !SDL_IsGameController(index))
        fail("the virtual pad is not a game controller");
    SDL_GameController *pad = SDL_GameControllerOpen(index);
    if (!pad) fail(std::string("SDL_GameControllerOpen: ") + SDL_GetError());
    SDL_JoystickSetVirtualButton(SDL_GameControllerGetJoystick(pad), SDL_CONTROLLER_BUTTON_A, 1);
    SDL_GameControllerUpdate();
    if (!SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_A)) fail("the virtual A button");
    SDL_GameControllerClose(pad);
    SDL_JoystickDetachVirtual(index);
    std::printf("sdl2: %s, %d joystick(s) attached; a virtual pad's A button reads back\n",
                SDL_GetCurrentVideoDriver() ? "with video" : "no video", real);
}

// Two std::threads counting under one std::mutex (winpthread underneath,
// linked in); the game's sound and input threads rely on the same.
void check_threads() {
    std::mutex lock;
    long count = 0;
    std::atomic<bool> go{false};
    auto work = [&] {
        while (!go.load()) std::this_thread::yield();
        for (int i = 0; i < 100000; i++) {
            std::lock_guard<std::mutex> hold(lock);
            count++;
        }
    };
    std::thread a(work), b(work);
    go = true;
    a.join();
    b.join();
    if (count != 200000) fail("threads counted " + std::to_string(count));
    std::printf("threads: two std::threads counted to %ld under a std::mutex\n", count);
}

} // namespace

// Opens the window, draws, plays, waits two seconds and says how it went.
int main(int argc, char **argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // lines out at once, for the check to follow
    if (argc != 4) fail("usage: smoke.exe QUAD_PNG ORANGE_JPG FONT_TTF");
    if (allegro_init() != 0) fail("allegro_init");
    if (install_keyboard() != 0) fail("install_keyboard");
    if (install_timer() != 0) fail("install_timer");
    LOCK_VARIABLE(ticks);
    LOCK_FUNCTION(tick);
    if (install_int_ex(tick, BPS_TO_TIMER(TICK_HZ)) != 0) fail("install_int_ex");
    std::printf("allegro: %s\n", allegro_id);
    check_allegro_64_bit();

    set_color_depth(16);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, 640, 480, 0, 0) != 0)
        fail(std::string("set_gfx_mode: ") + allegro_error);
    // As the game does: a window without the focus (no window manager on
    // the check's desktop) goes on running.
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_window_title(WINDOW_TITLE);
    std::printf("window: %dx%d, %d bits, driver %s\n", SCREEN_W, SCREEN_H, bitmap_color_depth(screen),
                gfx_driver->name);

    // Drawn on a page in memory and copied to the window once, as the game
    // draws its frames: under Wine every drawing call on the screen itself
    // is a copy to the desktop through OpenGL.
    BITMAP *page = create_bitmap(SCREEN_W, SCREEN_H);
    if (!page) fail("create_bitmap");
    clear_to_color(page, makecol(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]));
    int lit = draw_freetype(page, argv[3], "Skarvelin", 40, 90);
    std::printf("freetype: \"Skarvelin\" drawn, %d pixels lit\n", lit);
    textout_ex(page, font, "Windows build: Allegro, loadpng, jpgalleg, DUMB, FreeType, SDL2",
               40, 120, makecol(255, 255, 255), -1);
    draw_png(page, argv[1], 40, 160);
    draw_jpg(page, argv[2], 200, 160);
    circlefill(page, 480, 224, 60, makecol(255, 0, 255));
    rect(page, 20, 20, 619, 459, makecol(255, 255, 255));

    write_module("smoke.mod");
    dumb_register_stdfiles();
    DUH *music = dumb_load_mod("smoke.mod");
    if (!music) fail("dumb_load_mod");
    double length = duh_get_length(music) / 65536.0;
    if (length < MODULE_SECONDS - 0.1 || length > MODULE_SECONDS + 0.1)
        fail("the module lasts " + std::to_string(length) + " s");
    AL_DUH_PLAYER *player = nullptr;
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0) {
        player = al_start_duh(music, 2, 0, 1.0f, 4096, 44100);
        std::printf("dumb: module of %.2f s playing through %s%s\n", length, digi_driver->name,
                    player ? "" : " (al_start_duh failed)");
    } else {
        // No sound device is no fault of the libraries: the game plays on too.
        std::printf("dumb: module of %.2f s loaded; no sound: %s\n", length, allegro_error);
    }
    textout_ex(page, font, "music, pads and threads checked; the space bar ends it after 2 s", 40, 320,
               makecol(255, 255, 255), -1);

    check_sdl();
    check_threads();
    blit(page, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
    std::printf("drawn\n");

    // The window stays up two seconds by Allegro's timer, and up to five
    // while no space bar comes (the check presses it). A timer that has not
    // ticked two seconds' worth in ten by the clock does not run.
    auto start = std::chrono::steady_clock::now();
    int first = ticks;
    long long shown_ms = -1;
    bool space_read = false;
    for (;;) {
        while (keypressed())
            if (readkey() >> 8 == KEY_SPACE) space_read = true;
        if (player) al_poll_duh(player);
        rest(5);
        int shown = ticks - first;
        long long elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start).count();
        if (shown >= SHOW_TICKS && shown_ms < 0) shown_ms = elapsed_ms;
        if (shown >= SHOW_TICKS && (space_read || shown >= KEY_WAIT_TICKS)) break;
        if (shown < SHOW_TICKS && elapsed_ms > 10000)
            fail("the timer ticked " + std::to_string(shown) + " times in 10 s");
    }
    std::printf("timer: %d ticks at %d Hz in %lld ms\n", SHOW_TICKS, TICK_HZ, shown_ms);
    if (shown_ms < 1500) fail("the timer ran fast");
    std::printf("keyboard: %s\n", space_read ? "the space bar read through DirectInput" : "no space bar in 5 s");

    al_stop_duh(player);
    destroy_bitmap(page);
    unload_duh(music);
    dumb_exit();
    SDL_Quit();
    allegro_exit();
    std::printf("smoke: ok\n");
    return 0;
}
END_OF_MAIN()
