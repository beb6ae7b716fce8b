/* The browser's drivers for Allegro 4.4: what the game's browser files call.
 *
 * The browser runs one thread and must get its turn back often: the game's
 * waits (the flip, the screens' sleeps, the pacing) all come here, where the
 * keys and pads are read, the timer callbacks run and the program yields to
 * the browser (through emscripten's ASYNCIFY) until it is time to go on.
 */
#ifndef WEB_ALLEGRO_H
#define WEB_ALLEGRO_H

#ifdef __cplusplus
extern "C" {
#endif

/* Gives the browser its turn for `ms` milliseconds (0: one turn and back),
 * running the timer callbacks due and taking in the keys pressed meanwhile.
 * Called by the game's pacing and by the drivers' own waits. */
void web_allegro_wait(unsigned ms);

/* Gives the browser its turn until its next animation frame (the display's
 * retrace), with what web_allegro_wait does. Called by the graphics driver's
 * vsync and the game's frame pacing. */
void web_allegro_wait_frame(void);

/* Runs the timer callbacks due by the clock, takes in the keys and mixes
 * the sound ahead, without yielding. Called by the two waits above. */
void web_allegro_pump(void);

/* Pads of the Gamepad API in its standard layout, as the joystick driver
 * reads them: returns pad `pad`'s buttons (bit n held: standard button n,
 * 0 A/bottom, 1 B/right, 2 X/left, 3 Y/top, 4 and 5 the shoulders, 6 and 7
 * the triggers, 8 back, 9 start, 10 and 11 the sticks' clicks, 12 to 15 the
 * d-pad up, down, left, right, 16 guide), fills axes[4] (left x, left y,
 * right x, right y, in thousandths, down and right positive) and the pad's
 * name (name_size bytes; null for none); -1 when there is no such pad.
 * Called by the game's pad layer. */
#define WEB_PAD_AXES 4
int web_allegro_read_pad(int pad, int *axes, char *name, int name_size);

#ifdef __cplusplus
}
#endif

#endif
