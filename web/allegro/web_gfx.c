/* The browser's graphics driver: a 16-bit screen over memory of its own,
 * as large as the virtual screen asked for, so that the library carves video
 * bitmaps out of it and page flipping is a scroll. The part of it scrolled
 * to is copied to the page's canvas (its 2D context, RGBA) whenever the
 * shown part changes and at each vsync. */
#include <stdint.h>
#include <stdlib.h>

#include <emscripten.h>

#include "web_allegro.h"
#include "web_internal.h"

static uint16_t *screen_memory;  /* the whole virtual screen, 16 bits a pixel */
static uint32_t *canvas_pixels;  /* the shown part as RGBA, for the canvas */
static int virtual_w, shown_x, shown_y;

/* Makes the page's canvas w x h and its context; called by init. */
EM_JS(void, web_canvas_open, (int w, int h), {
   var canvas = Module['canvas'];
   canvas.width = w;
   canvas.height = h;
   Module['webContext'] = canvas.getContext('2d');
   Module['webImage'] = Module['webContext'].createImageData(w, h);
});

/* Puts the RGBA pixels at `pixels` on the canvas. */
EM_JS(void, web_canvas_put, (const void *pixels, int w, int h), {
   var image = Module['webImage'];
   image.data.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
   Module['webContext'].putImageData(image, 0, 0);
   if (Module['onFrameShown']) Module['onFrameShown']();
});

/* Converts the shown part of the screen to RGBA and puts it on the canvas;
 * 5-6-5 or 5-5-5 as the library's shifts say. */
static void show_screen(void) {
   const int w = gfx_web.w, h = gfx_web.h;
   const int rs = _rgb_r_shift_16, gs = _rgb_g_shift_16, bs = _rgb_b_shift_16;
   const int gbits = (gs + 6 == rs || bs + 6 == gs) ? 6 : 5;
   int x, y;
   uint32_t *out = canvas_pixels;
   for (y = 0; y < h; y++) {
      const uint16_t *row = screen_memory + (size_t)(shown_y + y) * virtual_w + shown_x;
      for (x = 0; x < w; x++) {
         const unsigned p = row[x];
         const unsigned r = _rgb_scale_5[(p >> rs) & 31];
         const unsigned g = gbits == 6 ? _rgb_scale_6[(p >> gs) & 63] : _rgb_scale_5[(p >> gs) & 31];
         const unsigned b = _rgb_scale_5[(p >> bs) & 31];
         *out++ = r | (g << 8) | (b << 16) | 0xff000000u;
      }
   }
   web_canvas_put(canvas_pixels, w, h);
}

/* set_gfx_mode: the screen over memory of its own, v_w x v_h at 16 bits,
 * and the canvas at w x h; null with allegro_error set on failure. */
static BITMAP *web_gfx_init(int w, int h, int v_w, int v_h, int color_depth) {
   BITMAP *b;
   if (color_depth != 16) {
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Only 16 bits a pixel"));
      return NULL;
   }
   if (v_w < w) v_w = w;
   if (v_h < h) v_h = h;
   screen_memory = calloc((size_t)v_w * v_h, 2);
   canvas_pixels = malloc((size_t)w * h * 4);
   if (!screen_memory || !canvas_pixels) {
      free(screen_memory);
      free(canvas_pixels);
      screen_memory = NULL;
      canvas_pixels = NULL;
      ustrzcpy(allegro_error, ALLEGRO_ERROR_SIZE, get_config_text("Not enough memory"));
      return NULL;
   }
   b = _make_bitmap(v_w, v_h, (uintptr_t)screen_memory, &gfx_web, 16, v_w * 2);
   if (!b) return NULL;
   virtual_w = v_w;
   shown_x = shown_y = 0;
   gfx_web.w = w;
   gfx_web.h = h;
   gfx_web.vid_mem = (long)v_w * v_h * 2;
   web_canvas_open(w, h);
   return b;
}

/* The mode's end: the memory goes; the canvas keeps its last picture. */
static void web_gfx_exit(BITMAP *b) {
   (void)b;
   free(screen_memory);
   free(canvas_pixels);
   screen_memory = NULL;
   canvas_pixels = NULL;
}

/* Page flipping: the part shown moves and goes to the canvas at once. */
static int web_gfx_scroll(int x, int y) {
   shown_x = x;
   shown_y = y;
   show_screen();
   return 0;
}

/* The retrace: the browser's next animation frame. The shown part goes out
 * again first, for a game drawing on the screen itself. */
static void web_gfx_vsync(void) {
   show_screen();
   web_allegro_wait_frame();
}

/* Triple buffering: the page asked for is shown at once, so it is never
 * still pending. */
static int web_gfx_request_scroll(int x, int y) { return web_gfx_scroll(x, y); }
static int web_gfx_poll_scroll(void) { return 0; }

GFX_DRIVER gfx_web = {
   GFX_WEB, EMPTY_STRING, EMPTY_STRING, "Browser canvas",
   web_gfx_init, web_gfx_exit, web_gfx_scroll, web_gfx_vsync,
   NULL,                                  /* set_palette: 16 bits only */
   web_gfx_request_scroll, web_gfx_poll_scroll,
   NULL,                                  /* enable_triple_buffer: always on */
   NULL, NULL, NULL, NULL,                /* video bitmaps: the library's own, in the screen */
   NULL, NULL,                            /* system bitmaps */
   NULL, NULL, NULL, NULL,                /* mouse */
   NULL, NULL, NULL, NULL,                /* drawing mode, video state, blender */
   NULL,                                  /* mode list */
   320, 240,
   TRUE,                                  /* linear */
   0, 0, 0, 0,
   FALSE                                  /* full screen, as far as the library knows */
};
