/* Stops the game just before it opens one file, for the end-to-end tests
 * (LD_PRELOAD=hold_open.so HOLD_OPEN=data/lander.png): the process stops
 * itself with SIGSTOP there, so a test can send a signal at exactly that
 * moment of start-up, then let it go on with SIGCONT. Every path is opened as
 * the C library opens it; only the first open of the named one stops first. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <stdlib.h>
#include <unistd.h>

#include "preload_open.h"

static int held = 0; /* the stop has been made */

/* Stops the process once, the first time PATH is the one named by HOLD_OPEN. */
static void stop_before(const char *path) {
    const char *name = getenv("HOLD_OPEN");
    if (held || !name || !path || strcmp(path, name) != 0) return;
    held = 1;
    kill(getpid(), SIGSTOP);
}

/* Stops first if PATH is the one to stop at, then opens it as the C
 * library would (for open and open64, preload_open.h). */
static int open_maybe_fake(const char *name, const char *path, int flags, mode_t mode) {
    stop_before(path);
    return real_open(name, path, flags, mode);
}

/* fopen, which opens through the C library's own open, not ours. */
FILE *fopen(const char *path, const char *mode) {
    static FILE *(*real)(const char *, const char *);
    if (!real) real = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, "fopen");
    stop_before(path);
    return real(path, mode);
}

/* fopen64, as fopen. */
FILE *fopen64(const char *path, const char *mode) {
    static FILE *(*real)(const char *, const char *);
    if (!real) real = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, "fopen64");
    stop_before(path);
    return real(path, mode);
}
