/* What the browser's drivers share among themselves (web/allegro/). */
#ifndef WEB_INTERNAL_H
#define WEB_INTERNAL_H

#include <allegro.h>
#include <allegro/internal/aintern.h>

#define SYSTEM_WEB    AL_ID('W','E','B',' ')
#define GFX_WEB       AL_ID('W','E','B','G')
#define KEYBOARD_WEB  AL_ID('W','E','B','K')
#define TIMER_WEB     AL_ID('W','E','B','T')
#define DIGI_WEB      AL_ID('W','E','B','S')
#define JOYSTICK_WEB  AL_ID('W','E','B','J')

extern SYSTEM_DRIVER system_web;
extern GFX_DRIVER gfx_web;
extern KEYBOARD_DRIVER keyboard_web;
extern TIMER_DRIVER timer_web;
extern DIGI_DRIVER digi_web;
extern JOYSTICK_DRIVER joystick_web;

/* Hands the keys that came since the last call to the library, holding a
 * release until the game has looked at its press. web_key.c. */
void _web_keyboard_pump(void);

/* Runs the timer callbacks due since the last call. web_timer.c. */
void _web_timer_pump(void);

/* Mixes the sound ahead up to its mark, for the worklet. web_sound.c. */
void _web_sound_pump(void);

#endif
