// The handheld's screen on a Linux frame buffer.
#include "display/console_screen.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <allegro/internal/aintern.h>

#include "display/console_present.h"
#include "display/pages.h"
#include "display/window_scale.h"

namespace {

// Where and how large the fixed frame buffer shows the page.
struct ScaledView {
    int scale;  // frame buffer pixels per page pixel, each way
    int x, y;   // the scaled page's top-left corner
};

bool scaled = false;             // the page is shown scaled on a fixed frame buffer
ScaledView view = {1, 0, 0};     // set when the fixed frame buffer opens

// What the frame buffer says about itself.
struct FrameBufferMode {
    int w, h, depth;     // its visible mode now
    PixelLayout layout;  // where its colours lie
    bool retrace;        // it can tell when the display's retrace comes
};

// The frame buffer the library's console driver opens: its setting, the
// FRAMEBUFFER variable, else the first one.
const char *frame_buffer_device() {
    const char *device = get_config_string("graphics", "framebuffer", nullptr);
    if (!device || !device[0]) device = getenv("FRAMEBUFFER");
    return device && device[0] ? device : "/dev/fb0";
}

// A driver's bit field as ours; a field read from its var is never wider
// than 32 bits, so the cast keeps it.
ColourField field_of(const fb_bitfield &field) {
    return {static_cast<int>(field.offset), static_cast<int>(field.length)};
}

// The layout a mode's var reports.
PixelLayout layout_of(const fb_var_screeninfo &var) {
    return {static_cast<int>(var.bits_per_pixel), field_of(var.red), field_of(var.green),
            field_of(var.blue), field_of(var.transp)};
}

// Asks, in a mode request, for the pages' own 16-bit layout: 5-6-5 with red
// on top and no transparency. A request that keeps the old mode's
// transparency length (as the library's does, and fbset) gets 1-5-5-5 from
// a driver that goes by it, the kernel's virtual frame buffer among them.
void ask_page_layout(fb_var_screeninfo *var) {
    var->red = {11, 5, 0};
    var->green = {5, 6, 0};
    var->blue = {0, 5, 0};
    var->transp = {0, 0, 0};
}

// Reads the frame buffer's mode and retrace ability; false when there is no
// frame buffer to read. Called by open_handheld_screen and screen_has_retrace.
bool read_frame_buffer(FrameBufferMode *mode) {
    const int fd = open(frame_buffer_device(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    fb_var_screeninfo var{};
    const bool ok = ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0;
    fb_vblank vblank{};
    const bool asked = ioctl(fd, FBIOGET_VBLANK, &vblank) == 0;
    close(fd);
    if (!ok) return false;
    mode->w = static_cast<int>(var.xres);
    mode->h = static_cast<int>(var.yres);
    mode->depth = static_cast<int>(var.bits_per_pixel);
    mode->layout = layout_of(var);
    // The test the library's driver makes before it trusts the retrace (its
    // third kind, a sticky flag, is gone from the kernel's interface).
    constexpr unsigned RETRACE_KINDS = FB_VBLANK_HAVE_VBLANK | FB_VBLANK_HAVE_VCOUNT;
    mode->retrace = asked && (vblank.flags & RETRACE_KINDS) != 0;
    return true;
}

// Whether the frame buffer would take w x h at 16 bits laid out 5-6-5 on a
// virtual screen of virtual_w x virtual_h, asked without changing anything
// (FB_ACTIVATE_TEST). A frame buffer that cannot change mode answers with
// its own, or refuses. True when there is no frame buffer to ask: the
// library then says why. Asked before the library opens the screen, whose
// console driver cannot try a second mode after a first one failed (it
// closes the device but goes on using it). Called by open_handheld_screen.
bool frame_buffer_takes(int w, int h, int virtual_w, int virtual_h) {
    const int fd = open(frame_buffer_device(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return true;
    fb_var_screeninfo var{};
    bool takes = true;
    if (ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0) {
        var.xres = static_cast<unsigned>(w);
        var.yres = static_cast<unsigned>(h);
        var.xres_virtual = static_cast<unsigned>(virtual_w);
        var.yres_virtual = static_cast<unsigned>(virtual_h);
        var.xoffset = var.yoffset = 0;
        var.bits_per_pixel = 16;
        ask_page_layout(&var);
        var.activate = FB_ACTIVATE_TEST;
        takes = ioctl(fd, FBIOPUT_VSCREENINFO, &var) == 0 && var.xres == static_cast<unsigned>(w) &&
                var.yres == static_cast<unsigned>(h) && layout_is_5_6_5(layout_of(var));
    }
    close(fd);
    return takes;
}

// Ends an opening that cannot go on: text mode again (the console's own
// mode back), and the line start-up prints. Returns the error to pass on.
int refuse_screen(const char *why, const FrameBufferMode &fb, const PixelLayout &got) {
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    snprintf(allegro_error, ALLEGRO_ERROR_SIZE,
             "Frame buffer at %dx%d, %d bits gave red %d@%d, green %d@%d, blue %d@%d, alpha %d: %s",
             fb.w, fb.h, got.depth, got.red.length, got.red.offset, got.green.length, got.green.offset,
             got.blue.length, got.blue.offset, got.alpha.length, why);
    return -1;
}

// Asks the frame buffer for the pages' own layout when it has another, and
// reads what it has then; false when there is nothing to ask or read.
// Called by settle_16_bit_layout and after a switch back to the console.
bool ask_again_for_5_6_5(PixelLayout *got) {
    const int fd = open(frame_buffer_device(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    fb_var_screeninfo var{};
    bool read = ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0;
    if (read && !layout_is_5_6_5(layout_of(var))) {
        ask_page_layout(&var);
        var.activate = FB_ACTIVATE_NOW;
        read = ioctl(fd, FBIOPUT_VSCREENINFO, &var) == 0 && ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0;
    }
    close(fd);
    *got = layout_of(var);
    return read;
}

// Back on the console from another one: the library's driver has set its
// own copy of the mode again, with the transparency it asked for, so the
// layout is asked for once more; on a fixed frame buffer the picture may be
// gone, so every row is written at the next flip. Installed by
// open_handheld_screen as a switch-in callback.
void after_switch_back() {
    if (scaled) {
        forget_console_rows();
        return;
    }
    PixelLayout got{};
    ask_again_for_5_6_5(&got);
}
END_OF_FUNCTION(after_switch_back)

// The library's console driver asks for its 16-bit mode keeping the old
// mode's transparency length, and trusts any layout it gets: once the mode
// is set, this asks again for exactly 5-6-5 and checks what the driver gave,
// drawing in it (the library's 16-bit colours follow its red and blue) or
// refusing it. Called by open_handheld_screen after the handheld's mode.
int settle_16_bit_layout() {
    PixelLayout got{};
    if (!ask_again_for_5_6_5(&got)) return 0;  // nothing to ask: the library's layout stands
    if (!layout_is_5_6_5(got)) {
        const FrameBufferMode fb = {SCREEN_W_PX, SCREEN_H_PX, 16, got, false};
        return refuse_screen("the game draws 16 bits as 5-6-5 only", fb, got);
    }
    _rgb_r_shift_16 = got.red.offset;
    _rgb_g_shift_16 = got.green.offset;
    _rgb_b_shift_16 = got.blue.offset;
    return 0;
}

// The layout the open frame buffer was given, read again after the library
// set its mode (a driver answers a request with what it can do); the layout
// read before when it cannot be read.
PixelLayout layout_given(const PixelLayout &before) {
    const int fd = open(frame_buffer_device(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return before;
    fb_var_screeninfo var{};
    const bool ok = ioctl(fd, FBIOGET_VSCREENINFO, &var) == 0;
    close(fd);
    return ok ? layout_of(var) : before;
}

// Page flipping needs the pages in the screen's own memory at the game's
// depth: on a fixed frame buffer the default mode draws in one memory page
// instead, saying so. Any other mode asked for is left as it is, to work
// (1, 4) or end start-up (0, 3, 5 and up) as on every other screen.
void choose_fixed_page_mode() {
    if (page_mode != 2) return;
    fprintf(stderr, "Page flipping needs the 320x240 16-bit mode: one page in memory, shown scaled\n");
    page_mode = 1;
}

// Opens the frame buffer in its own mode and sets up the scaled view; the
// library's error when that fails. Called by open_handheld_screen.
int open_fixed_frame_buffer(const FrameBufferMode &fb) {
    if (fb.w < SCREEN_W_PX || fb.h < SCREEN_H_PX || !console_layout_supported(fb.layout)) {
        snprintf(allegro_error, ALLEGRO_ERROR_SIZE,
                 "Frame buffer at %dx%d, %d bits: too small or of no layout the game draws in", fb.w,
                 fb.h, fb.depth);
        return -1;
    }
    set_color_depth(fb.depth);
    const int err = set_gfx_mode(GFX_FBCON, fb.w, fb.h, 0, 0);
    set_color_depth(16);
    lay_out_16_bit_colours();
    if (err != 0) return err;
    const PixelLayout got = layout_given(fb.layout);
    if (got.depth != fb.depth || !console_layout_supported(got))
        return refuse_screen("no layout the game draws in", fb, got);
    use_console_layout(got);
    const int scale = largest_scale_within(fb.w, fb.h);
    view = {scale, (fb.w - SCREEN_W_PX * scale) / 2, (fb.h - SCREEN_H_PX * scale) / 2};
    clear_to_color(screen, 0);
    scaled = true;
    fprintf(stderr, "Frame buffer fixed at %dx%d, %d bits: the game is shown %dx, centred\n", fb.w, fb.h,
            fb.depth, scale);
    choose_fixed_page_mode();
    return 0;
}

// Without a retrace to wait for, the library's driver counts a made-up one
// at 70 Hz, busily, twice more after every page it shows: the game paces
// itself by the clock there instead (start_frame_pacing). Called once the
// screen is open.
void skip_made_up_retrace() {
    if (!screen_has_retrace()) _wait_for_vsync = FALSE;
}

} // namespace

int open_handheld_screen(int virtual_w, int virtual_h) {
    set_color_depth(16);
    FrameBufferMode fb{};
    const bool fixed = read_frame_buffer(&fb) &&
                       !frame_buffer_takes(SCREEN_W_PX, SCREEN_H_PX, virtual_w, virtual_h);
    int err = 0;
    if (fixed) {
        err = open_fixed_frame_buffer(fb);
    } else {
        err = set_gfx_mode(GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX, virtual_w, virtual_h);
        if (err == 0 && gfx_driver && gfx_driver->id == GFX_FBCON) err = settle_16_bit_layout();
    }
    if (err != 0) return err;
    skip_made_up_retrace();
    if (gfx_driver && gfx_driver->id == GFX_FBCON) {
        LOCK_FUNCTION(after_switch_back);
        set_display_switch_callback(SWITCH_IN, after_switch_back);
    }
    return 0;
}

bool console_page_scaled() { return scaled; }

void present_scaled_console_page(BITMAP *page) {
    acquire_bitmap(screen);
    present_console_rows(page, screen, view.scale, view.x, view.y);
    release_bitmap(screen);
}

bool screen_has_retrace() {
    if (!gfx_driver || gfx_driver->id != GFX_FBCON) return true;
    FrameBufferMode fb{};
    return read_frame_buffer(&fb) && fb.retrace;
}
