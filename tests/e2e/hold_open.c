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

static int held = 0; /* the stop has been made */

/* Stops the process once, the first time PATH is the one named by HOLD_OPEN. */
static void stop_before(const char *path) {
    const char *name = getenv("HOLD_OPEN");
    if (held || !name || !path || strcmp(path, name) != 0) return;
    held = 1;
    kill(getpid(), SIGSTOP);
}

/* The mode argument exists only when the flags create a file. */
static mode_t mode_of(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

int open(const char *path, int flags, ...) {
    static int (*real)(const char *, int, ...);
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (!real) real = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open");
    stop_before(path);
    return real(path, flags, mode);
}

int open64(const char *path, int flags, ...) {
    static int (*real)(const char *, int, ...);
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (!real) real = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, "open64");
    stop_before(path);
    return real(path, flags, mode);
}

FILE *fopen(const char *path, const char *mode) {
    static FILE *(*real)(const char *, const char *);
    if (!real) real = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, "fopen");
    stop_before(path);
    return real(path, mode);
}

FILE *fopen64(const char *path, const char *mode) {
    static FILE *(*real)(const char *, const char *);
    if (!real) real = (FILE * (*)(const char *, const char *)) dlsym(RTLD_NEXT, "fopen64");
    stop_before(path);
    return real(path, mode);
}
