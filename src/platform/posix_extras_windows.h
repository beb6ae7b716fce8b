// Forced into every file of a Windows build, the game's, its tests' and its
// tools' (CMakeLists.txt gives the compiler -include with this file), this
// header changes what the C library means by one name: _IOLBF, line
// buffering, becomes _IONBF, no buffering, because Windows' C library
// buffers fully when asked for lines, and the game's lines would reach a log
// or a pipe (the tests read them there) kilobytes late. It also declares what
// the game and its tools take from the POSIX C library that MinGW-w64's
// lacks (posix_extras_windows.cpp holds the code; posix_windows/ the headers
// MinGW has none of). The game's random numbers are its own
// (state/game_random), the same on every system, so nothing here stands in
// for the C library's generator.
#pragma once

#include <stddef.h>
#include <stdio.h>
#include <sys/types.h>

/* Windows' C library has no line buffering: asked for it, it buffers fully.
 * What asks for whole lines gets every printf out whole instead. */
#undef _IOLBF
#define _IOLBF _IONBF

#ifdef __cplusplus
extern "C" {
#endif

char *strcasestr(const char *haystack, const char *needle);

int setenv(const char *name, const char *value, int overwrite);
int unsetenv(const char *name);
char *mkdtemp(char *name_template);
unsigned alarm(unsigned seconds);

int pipe(int ends[2]);
int fork(void);  /* as GCC's built-in declares it */

#ifdef __cplusplus
}

#include <direct.h>
// mkdir with a mode, as POSIX has it: Windows' folders have no mode bits.
inline int mkdir(const char *path, unsigned) { return _mkdir(path); }
#endif
