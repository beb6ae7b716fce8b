/* The browser's system driver: brings the others into the library's lists.
 * The library has no threads here, so there are no mutexes to make; the one
 * place the program yields is web_allegro_wait. */
#include <string.h>

#include <emscripten.h>

#include "web_allegro.h"
#include "web_internal.h"

static _DRIVER_INFO web_gfx_list[] = {{GFX_WEB, &gfx_web, TRUE}, {0, NULL, 0}};
static _DRIVER_INFO web_keyboard_list[] = {{KEYBOARD_WEB, &keyboard_web, TRUE}, {0, NULL, 0}};
static _DRIVER_INFO web_timer_list[] = {{TIMER_WEB, &timer_web, TRUE}, {0, NULL, 0}};
static _DRIVER_INFO web_digi_list[] = {{DIGI_WEB, &digi_web, TRUE}, {0, NULL, 0}};
static _DRIVER_INFO web_joystick_list[] = {{JOYSTICK_WEB, &joystick_web, TRUE}, {0, NULL, 0}};

/* The library's init of the system: nothing to open. */
static int web_init(void) {
   os_type = OSTYPE_UNKNOWN;
   return 0;
}

/* Nothing to close. */
static void web_exit(void) {}

/* The program's name as the library asks for it (config, resources). */
static void web_get_executable_name(char *output, int size) {
   do_uconvert("skarvelin", U_ASCII, output, U_CURRENT, size);
}

/* The page's title stays the page's own. */
static void web_set_window_title(AL_CONST char *name) { (void)name; }

/* allegro_message: to the browser's console, where the game's lines go. */
static void web_message(AL_CONST char *msg) {
   char text[1024];
   do_uconvert(msg, U_CURRENT, text, U_ASCII, sizeof text);
   emscripten_log(EM_LOG_CONSOLE, "%s", text);
}

/* The library's rest(0) and busy loops: the browser gets a turn. */
static void web_yield_timeslice(void) { web_allegro_wait(0); }

/* The canvas is shown from a 16-bit screen. */
static int web_desktop_color_depth(void) { return 16; }

/* The lists of the browser's drivers, asked for by the library as it
 * installs each kind. */
static _DRIVER_INFO *web_gfx_drivers(void) { return web_gfx_list; }
static _DRIVER_INFO *web_digi_drivers(void) { return web_digi_list; }
static _DRIVER_INFO *web_keyboard_drivers(void) { return web_keyboard_list; }
static _DRIVER_INFO *web_joystick_drivers(void) { return web_joystick_list; }
static _DRIVER_INFO *web_timer_drivers(void) { return web_timer_list; }

SYSTEM_DRIVER system_web = {
   SYSTEM_WEB, EMPTY_STRING, EMPTY_STRING, "Browser",
   web_init, web_exit, web_get_executable_name,
   NULL,                      /* find_resource: the library's own search */
   web_set_window_title,
   NULL,                      /* set_close_button_callback: a tab has none for us */
   web_message,
   NULL, NULL, NULL,          /* assert, save and restore console state */
   NULL, NULL, NULL, NULL, NULL,  /* bitmaps: the library's memory ones */
   NULL, NULL, NULL,          /* palette, vtable */
   NULL, NULL,                /* display switching */
   web_desktop_color_depth,
   NULL, NULL,                /* desktop resolution, safe mode */
   web_yield_timeslice,
   NULL, NULL, NULL, NULL,    /* mutexes: one thread */
   web_gfx_drivers, web_digi_drivers,
   NULL,                      /* MIDI: none */
   web_keyboard_drivers,
   NULL,                      /* mouse: none */
   web_joystick_drivers, web_timer_drivers
};

void web_allegro_pump(void) {
   _web_keyboard_pump();
   _web_timer_pump();
   _web_sound_pump();
}

/* Sleeps `ms` milliseconds, or with a negative `ms` until the browser's
 * next animation frame; the program sleeps (ASYNCIFY) until then. Called by
 * web_allegro_wait and web_allegro_wait_frame.
 *
 * A visible tab: an animation frame (or a frame and a half's timeout, for a
 * browser that holds them back) and plain timeouts, which cost nothing
 * between two wakes. A hidden tab has no animation frames, and the browser
 * runs its timeouts about once a second there, so the attract mode's demos
 * would crawl: its sleeps go to a dedicated worker's timer instead (a
 * worker's timers are not held back), which posts back when it is due, and
 * the frames keep a 60 Hz schedule of their own. */
EM_JS(void, web_sleep_until_frame, (int ms), {
   Asyncify.handleSleep(function(wake_up) {
      var done = false;
      function go() { if (!done) { done = true; wake_up(); } }
      var now = performance.now();
      /* The browser test's hook: it counts the frames and keeps the canvas
       * at one of them. */
      if (ms < 0 && Module['onFrameWait']) Module['onFrameWait']();
      if (typeof document === 'undefined' || !document.hidden || typeof Worker === 'undefined') {
         Module['webFrameDue'] = 0;
         if (ms >= 0) { setTimeout(go, ms); return; }
         requestAnimationFrame(go);
         setTimeout(go, 25);
         return;
      }
      var tick = Module['webTick'];
      if (!tick) {
         var source = 'onmessage = function(e) { setTimeout(function() { postMessage(e.data.id); }, e.data.ms); };';
         tick = Module['webTick'] = {worker: new Worker(URL.createObjectURL(new Blob([source]))),
                                     waiting: {}, next_id: 1};
         tick.worker.onmessage = function(e) {
            var wake = tick.waiting[e.data];
            delete tick.waiting[e.data];
            if (wake) wake();
         };
      }
      var wait = ms;
      if (ms < 0) {
         /* A frame late by a little is made up by the next ones; one late
          * by more than three frames starts the schedule again from now,
          * with no burst of frames to catch up. */
         var due = (Module['webFrameDue'] || now) + 1000 / 60;
         if (due < now - 3000 / 60) due = now;
         Module['webFrameDue'] = due;
         wait = due - now;
      }
      var id = tick.next_id++;
      tick.waiting[id] = go;
      tick.worker.postMessage({id: id, ms: wait});
   });
});

void web_allegro_wait(unsigned ms) {
   web_sleep_until_frame((int)ms);
   web_allegro_pump();
}

void web_allegro_wait_frame(void) {
   web_sleep_until_frame(-1);
   web_allegro_pump();
}
