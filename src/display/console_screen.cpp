// The handheld's screen on a Linux frame buffer.
#include "display/console_screen.h"

#include <fcntl.h>
#include <linux/fb.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <allegro/internal/aintern.h>

#include "display/pages.h"
#include "display/window_scale.h"

namespace {

bool scaled = false;   // the page is shown scaled on a fixed frame buffer

// What the frame buffer says about itself.
struct FrameBufferMode {
    int w, h, depth;   // its visible mode now
    bool retrace;      // it can tell when the display's retrace comes
};

// The frame buffer the library's console driver opens: its setting, the
// FRAMEBUFFER variable, else the first one.
const char *frame_buffer_device() {
    const char *device = get_config_string("graphics", "framebuffer", nullptr);
    if (!device || !device[0]) device = getenv("FRAMEBUFFER");
    return device && device[0] ? device : "/dev/fb0";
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
    // The test the library's driver makes before it trusts the retrace (its
    // third kind, a sticky flag, is gone from the kernel's interface).
    constexpr unsigned RETRACE_KINDS = FB_VBLANK_HAVE_VBLANK | FB_VBLANK_HAVE_VCOUNT;
    mode->retrace = asked && (vblank.flags & RETRACE_KINDS) != 0;
    return true;
}

// Whether the frame buffer would take w x h at `depth` on a virtual screen of
// virtual_w x virtual_h, asked without changing anything (FB_ACTIVATE_TEST).
// A frame buffer that cannot change mode answers with its own, or refuses.
// True when there is no frame buffer to ask: the library then says why.
// Asked before the library opens the screen, whose console driver cannot
// try a second mode after a first one failed (it closes the device but
// goes on using it). Called by open_handheld_screen.
bool frame_buffer_takes(int w, int h, int virtual_w, int virtual_h, int depth) {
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
        var.bits_per_pixel = static_cast<unsigned>(depth);
        var.activate = FB_ACTIVATE_TEST;
        takes = ioctl(fd, FBIOPUT_VSCREENINFO, &var) == 0 && var.xres == static_cast<unsigned>(w) &&
                var.yres == static_cast<unsigned>(h) && var.bits_per_pixel == static_cast<unsigned>(depth);
    }
    close(fd);
    return takes;
}

// Opens the frame buffer in its own mode and sets up the scaled view; the
// library's error when that fails. Called by open_handheld_screen.
int open_fixed_frame_buffer(const FrameBufferMode &fb) {
    if (fb.w < SCREEN_W_PX || fb.h < SCREEN_H_PX || (fb.depth != 16 && !direct_scale_depth(fb.depth))) {
        snprintf(allegro_error, ALLEGRO_ERROR_SIZE, "Frame buffer at %dx%d, %d bits: too small or of no depth the game draws in",
                 fb.w, fb.h, fb.depth);
        return -1;
    }
    set_color_depth(fb.depth);
    const int err = set_gfx_mode(GFX_FBCON, fb.w, fb.h, 0, 0);
    set_color_depth(16);
    lay_out_16_bit_colours();
    if (err != 0) return err;
    const int scale = largest_scale_within(fb.w, fb.h);
    window_view = centred_view(fb.w, fb.h, scale, fb.depth, true);
    clear_to_color(screen, makecol_depth(fb.depth, 0, 0, 0));
    forget_shown_page();
    scaled = true;
    fprintf(stderr, "Frame buffer fixed at %dx%d, %d bits: the game is shown %dx, centred\n", fb.w, fb.h,
            fb.depth, scale);
    page_mode = 1;  // one memory page, shown scaled at every flip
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
                       !frame_buffer_takes(SCREEN_W_PX, SCREEN_H_PX, virtual_w, virtual_h, 16);
    const int err = fixed ? open_fixed_frame_buffer(fb)
                          : set_gfx_mode(GFX_AUTODETECT, SCREEN_W_PX, SCREEN_H_PX, virtual_w, virtual_h);
    if (err == 0) skip_made_up_retrace();
    return err;
}

bool console_page_scaled() { return scaled; }

void present_scaled_console_page(BITMAP *page) {
    acquire_bitmap(screen);
    scale_changed_rows(page, screen, window_view.scale, window_view.x, window_view.y);
    release_bitmap(screen);
}

bool screen_has_retrace() {
    if (!gfx_driver || gfx_driver->id != GFX_FBCON) return true;
    FrameBufferMode fb{};
    return read_frame_buffer(&fb) && fb.retrace;
}
