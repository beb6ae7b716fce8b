/* Allegro's MinGW description, as the library has it, but for one line: it
 * calls every MinGW machine a 386 (ALLEGRO_I386), which makes the game's
 * fixmul the floating-point one, rounding where Linux's 64-bit products
 * truncate: the ship's drift and every recording would go another way on
 * Windows. A 64-bit Windows is no 386, and its products are exact, as on
 * Linux. Found before the library's own through the Windows build's include
 * folder (CMakeLists.txt). */
#include_next <allegro/platform/almngw32.h>
#undef ALLEGRO_I386
