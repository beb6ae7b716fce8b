/* The browser's joystick driver: the first pads of the Gamepad API, in its
 * standard layout. Stick 0 is the d-pad and the left stick together (the
 * d-pad wins), digital as the handheld's is; stick 1 is the right stick;
 * the buttons are the standard layout's 17, in its order (0 to 3 the face
 * buttons bottom, right, left, top; 4 and 5 the shoulders; 6 and 7 the
 * triggers; 8 back, 9 start; 12 to 15 the d-pad...). */
#include <emscripten.h>

#include "web_internal.h"

#define PADS 2
#define PAD_BUTTONS 17
#define PAD_AXES 4
#define DEAD_ZONE 0.5

static const char *BUTTON_NAMES[PAD_BUTTONS] = {
   "A", "B", "X", "Y", "LB", "RB", "LT", "RT", "Back", "Start", "LS", "RS",
   "Up", "Down", "Left", "Right", "Guide"
};

/* Pad `pad`'s buttons as bits (bit n: standard button n) and its axes in
 * thousandths into `axes`; -1 when there is no such pad. */
EM_JS(int, web_pad_read, (int pad, int *axes), {
   var pads = navigator.getGamepads ? navigator.getGamepads() : [];
   var p = pads[pad];
   if (!p || !p.connected) return -1;
   var bits = 0;
   for (var i = 0; i < 17 && i < p.buttons.length; i++)
      if (p.buttons[i].pressed) bits |= 1 << i;
   for (var a = 0; a < 4; a++)
      HEAP32[(axes >> 2) + a] = a < p.axes.length ? Math.round(p.axes[a] * 1000) : 0;
   return bits;
});

/* The name a pad gives (the Gamepad API's id), at most size - 1 bytes of
 * plain text; "" when there is no such pad. */
EM_JS(void, web_pad_name, (int pad, char *name, int size), {
   var pads = navigator.getGamepads ? navigator.getGamepads() : [];
   var p = pads[pad];
   var id = p && p.connected ? p.id.replace(/[^ -~]/g, "?") : "";
   stringToUTF8(id, name, size);
});

int web_allegro_read_pad(int pad, int *axes, char *name, int name_size) {
   const int bits = web_pad_read(pad, axes);
   if (name && name_size > 0) {
      name[0] = 0;
      if (bits >= 0) web_pad_name(pad, name, name_size);
   }
   return bits;
}

/* Sets one direction of a digital axis from its two halves. */
static void set_axis(JOYSTICK_AXIS_INFO *axis, int minus, int plus) {
   axis->d1 = minus;
   axis->d2 = plus;
   axis->pos = minus ? -128 : plus ? 128 : 0;
}

/* Fills in what the library shows of a pad: two sticks, 17 buttons. */
static void describe_pad(JOYSTICK_INFO *j) {
   int b;
   j->flags = JOYFLAG_DIGITAL | JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
   j->num_sticks = 2;
   j->num_buttons = PAD_BUTTONS;
   j->stick[0].flags = JOYFLAG_DIGITAL | JOYFLAG_SIGNED;
   j->stick[0].num_axis = 2;
   j->stick[0].name = "D-pad";
   j->stick[0].axis[0].name = "X";
   j->stick[0].axis[1].name = "Y";
   j->stick[1].flags = JOYFLAG_ANALOGUE | JOYFLAG_SIGNED;
   j->stick[1].num_axis = 2;
   j->stick[1].name = "Right stick";
   j->stick[1].axis[0].name = "X";
   j->stick[1].axis[1].name = "Y";
   for (b = 0; b < PAD_BUTTONS; b++) j->button[b].name = BUTTON_NAMES[b];
}

/* poll_joystick: every pad's buttons and sticks as the browser has them
 * now; a pad not there reads as nothing held. */
static int web_joy_poll(void) {
   int pad, b;
   for (pad = 0; pad < num_joysticks; pad++) {
      JOYSTICK_INFO *j = &joy[pad];
      int axes[PAD_AXES] = {0, 0, 0, 0};
      const int bits = web_pad_read(pad, axes);
      const int held = bits < 0 ? 0 : bits;
      const int dead = (int)(DEAD_ZONE * 1000);
      for (b = 0; b < PAD_BUTTONS; b++) j->button[b].b = (held >> b) & 1;
      set_axis(&j->stick[0].axis[0], (held >> 14) & 1 || axes[0] < -dead,
               (held >> 15) & 1 || axes[0] > dead);
      set_axis(&j->stick[0].axis[1], (held >> 12) & 1 || axes[1] < -dead,
               (held >> 13) & 1 || axes[1] > dead);
      j->stick[1].axis[0].pos = axes[2] * 128 / 1000;
      j->stick[1].axis[1].pos = axes[3] * 128 / 1000;
      j->stick[1].axis[0].d1 = axes[2] < -dead;
      j->stick[1].axis[0].d2 = axes[2] > dead;
      j->stick[1].axis[1].d1 = axes[3] < -dead;
      j->stick[1].axis[1].d2 = axes[3] > dead;
   }
   return 0;
}

/* Room for PADS pads whether or not they are there yet: a browser shows a
 * pad only after its first button press. */
static int web_joy_init(void) {
   int pad;
   num_joysticks = PADS;
   for (pad = 0; pad < PADS; pad++) describe_pad(&joy[pad]);
   return 0;
}

/* Nothing to close: the browser keeps the pads. */
static void web_joy_exit(void) {}

JOYSTICK_DRIVER joystick_web = {
   JOYSTICK_WEB, EMPTY_STRING, EMPTY_STRING, "Gamepad API",
   web_joy_init, web_joy_exit, web_joy_poll,
   NULL, NULL, NULL, NULL
};
