/* The browser's timer driver. The library's timer thread is gone: its
 * callbacks (install_int and friends, kept in the library's own queue) run
 * when the game waits, for the time that went by since the last run, by the
 * browser's clock. Between two waits no callback runs, so the game's code
 * between them never meets one halfway. */
#include <emscripten.h>

#include "web_allegro.h"
#include "web_internal.h"

static double last_ms;      /* the clock at the last run of the callbacks */
static int running = FALSE;

/* install_timer: the clock the callbacks are run by starts now. */
static int web_timer_init(void) {
   last_ms = emscripten_get_now();
   running = TRUE;
   return 0;
}

/* remove_timer: no callback runs after it. */
static void web_timer_exit(void) { running = FALSE; }

/* rest(): waits in the browser, in turns of at most a frame, so that the
 * callback (or the timers) runs between them. */
static void web_timer_rest(unsigned int ms, void (*callback)(void)) {
   const double until = emscripten_get_now() + ms;
   double left;
   while ((left = until - emscripten_get_now()) > 0) {
      web_allegro_wait(left < 16 ? (unsigned)left : 16);
      if (callback) callback();
   }
}

void _web_timer_pump(void) {
   double now, elapsed;
   if (!running) return;
   now = emscripten_get_now();
   elapsed = now - last_ms;
   /* After a long stop (a hidden tab) the callbacks catch up at most a
    * second: a music poll run a thousand times would only waste the time. */
   if (elapsed > 1000) elapsed = 1000;
   if (elapsed < 1) return;
   last_ms = now;
   _handle_timer_tick((int)MSEC_TO_TIMER(elapsed));
}

TIMER_DRIVER timer_web = {
   TIMER_WEB, EMPTY_STRING, EMPTY_STRING, "Browser clock",
   web_timer_init, web_timer_exit,
   NULL, NULL, NULL, NULL,   /* the library's own queue of callbacks */
   NULL, NULL,               /* no retrace to simulate */
   web_timer_rest
};
