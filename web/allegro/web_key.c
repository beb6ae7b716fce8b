/* The browser's keyboard driver. The page's key events (the DOM's keyCode,
 * and the character for a printable key) are queued here as they come and
 * handed to the library at the game's waits and looks (polls). A key pressed
 * and let go between two looks of the game must still be seen: a release
 * waits until the game has looked at the keys since its press (the game
 * may wait several times between two looks). */
#include <emscripten.h>

#include "web_allegro.h"
#include "web_internal.h"

#define QUEUE_SIZE 64
#define DOM_CODES 256
#define HOLD_MS 250   /* the longest a release waits for the game's next look */

/* The library's scancode for each DOM keyCode; 0 for keys the game does
 * not know. */
static const unsigned char SCANCODE_OF[DOM_CODES] = {
   [8] = KEY_BACKSPACE, [9] = KEY_TAB, [13] = KEY_ENTER, [16] = KEY_LSHIFT,
   [17] = KEY_LCONTROL, [18] = KEY_ALT, [19] = KEY_PAUSE, [20] = KEY_CAPSLOCK,
   [27] = KEY_ESC, [32] = KEY_SPACE, [33] = KEY_PGUP, [34] = KEY_PGDN, [35] = KEY_END,
   [36] = KEY_HOME, [37] = KEY_LEFT, [38] = KEY_UP, [39] = KEY_RIGHT, [40] = KEY_DOWN,
   [45] = KEY_INSERT, [46] = KEY_DEL,
   [48] = KEY_0, [49] = KEY_1, [50] = KEY_2, [51] = KEY_3, [52] = KEY_4,
   [53] = KEY_5, [54] = KEY_6, [55] = KEY_7, [56] = KEY_8, [57] = KEY_9,
   [65] = KEY_A, [66] = KEY_B, [67] = KEY_C, [68] = KEY_D, [69] = KEY_E, [70] = KEY_F,
   [71] = KEY_G, [72] = KEY_H, [73] = KEY_I, [74] = KEY_J, [75] = KEY_K, [76] = KEY_L,
   [77] = KEY_M, [78] = KEY_N, [79] = KEY_O, [80] = KEY_P, [81] = KEY_Q, [82] = KEY_R,
   [83] = KEY_S, [84] = KEY_T, [85] = KEY_U, [86] = KEY_V, [87] = KEY_W, [88] = KEY_X,
   [89] = KEY_Y, [90] = KEY_Z,
   [96] = KEY_0_PAD, [97] = KEY_1_PAD, [98] = KEY_2_PAD, [99] = KEY_3_PAD,
   [100] = KEY_4_PAD, [101] = KEY_5_PAD, [102] = KEY_6_PAD, [103] = KEY_7_PAD,
   [104] = KEY_8_PAD, [105] = KEY_9_PAD, [106] = KEY_ASTERISK, [107] = KEY_PLUS_PAD,
   [109] = KEY_MINUS_PAD, [110] = KEY_DEL_PAD, [111] = KEY_SLASH_PAD,
   [112] = KEY_F1, [113] = KEY_F2, [114] = KEY_F3, [115] = KEY_F4, [116] = KEY_F5,
   [117] = KEY_F6, [118] = KEY_F7, [119] = KEY_F8, [120] = KEY_F9, [121] = KEY_F10,
   [122] = KEY_F11, [123] = KEY_F12,
   [186] = KEY_SEMICOLON, [187] = KEY_EQUALS, [188] = KEY_COMMA, [189] = KEY_MINUS,
   [190] = KEY_STOP, [191] = KEY_SLASH, [192] = KEY_TILDE, [219] = KEY_OPENBRACE,
   [220] = KEY_BACKSLASH, [221] = KEY_CLOSEBRACE, [222] = KEY_QUOTE,
};

/* The character a key without a printable one gives (Enter, Escape...). */
static int plain_ascii(int scancode) {
   switch (scancode) {
   case KEY_ENTER: return 13;
   case KEY_ESC: return 27;
   case KEY_BACKSPACE: return 8;
   case KEY_TAB: return 9;
   default: return 0;
   }
}

typedef struct KEY_EVENT {
   unsigned char scancode;
   unsigned char down;
   unsigned short ascii;
} KEY_EVENT;

static KEY_EVENT queue[QUEUE_SIZE];  /* waiting for the next hand-over */
static unsigned looks;                   /* the game's looks at the keys (polls) so far */
static unsigned pressed_look[KEY_MAX];   /* `looks` when each key last went down */
static double pressed_ms[KEY_MAX];       /* the clock then */
static int queued;
static int installed = FALSE;

/* A key event from the page: DOM keyCode, 1 down or 0 up, the character
 * (0 for none). Returns 1 when the game takes the key (the page then keeps
 * the browser from acting on it too). Called by the page's listeners. */
EMSCRIPTEN_KEEPALIVE int web_key_event(int dom_code, int down, int ascii) {
   int scancode;
   if (dom_code < 0 || dom_code >= DOM_CODES) return 0;
   scancode = SCANCODE_OF[dom_code];
   if (!scancode || !installed) return 0;
   if (queued < QUEUE_SIZE) {
      queue[queued].scancode = (unsigned char)scancode;
      queue[queued].down = down ? 1 : 0;
      queue[queued].ascii = (unsigned short)(ascii > 0 && ascii < 128 ? ascii : plain_ascii(scancode));
      queued++;
   }
   return 1;
}

void _web_keyboard_pump(void) {
   const double now = emscripten_get_now();
   int i, taken;
   if (!installed) return;
   for (taken = 0; taken < queued; taken++) {
      const KEY_EVENT *e = &queue[taken];
      if (e->down) {
         _handle_key_press(e->ascii, e->scancode);
         pressed_look[e->scancode] = looks;
         pressed_ms[e->scancode] = now;
      } else {
         /* A key let go before the game looked at it since it went down
          * stays down until the next look, or HOLD_MS at most (a screen
          * that reads the keys without polling them). */
         if (pressed_look[e->scancode] == looks && now - pressed_ms[e->scancode] < HOLD_MS)
            break;
         _handle_key_release(e->scancode);
      }
   }
   for (i = taken; i < queued; i++) queue[i - taken] = queue[i];
   queued -= taken;
}

/* poll_keyboard: the game is about to look at the keys. What came is handed
 * over first, then the look is counted. A driver with this method makes the
 * library ask for a poll at each look (keyboard_needs_poll). */
static void web_key_poll(void) {
   _web_keyboard_pump();
   looks++;
}

/* install_keyboard: the queue starts empty; the page's events count from
 * now. */
static int web_key_init(void) {
   queued = 0;
   installed = TRUE;
   return 0;
}

/* remove_keyboard: the page's events are no longer taken. */
static void web_key_exit(void) { installed = FALSE; }

KEYBOARD_DRIVER keyboard_web = {
   KEYBOARD_WEB, EMPTY_STRING, EMPTY_STRING, "Browser keyboard",
   FALSE,                     /* the browser repeats keys itself */
   web_key_init, web_key_exit, web_key_poll,
   NULL, NULL, NULL, NULL, NULL, NULL
};
