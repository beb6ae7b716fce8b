/* The C library's open and open64, taken over by a shim preloaded into the
 * game for the end-to-end tests (fake_joystick.c, fake_kernel_pad.c,
 * hold_open.c). Both names lead to the includer's own
 *
 *     static int open_maybe_fake(const char *name, const char *path, int flags, mode_t mode);
 *
 * which opens what it stands in for, or passes the path on to real_open
 * under the same name. Included once, by one shim's source, after
 * _GNU_SOURCE is defined and before that function is. */
#ifndef SKARVELIN_PRELOAD_OPEN_H
#define SKARVELIN_PRELOAD_OPEN_H

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>

static int open_maybe_fake(const char *name, const char *path, int flags, mode_t mode);

/* The real open of the C library under NAME ("open" or "open64"); called by
 * the includer's open_maybe_fake for every path it does not stand in for. */
static int real_open(const char *name, const char *path, int flags, mode_t mode) {
    int (*fn)(const char *, int, ...) = (int (*)(const char *, int, ...))dlsym(RTLD_NEXT, name);
    return fn ? fn(path, flags, mode) : (errno = ENOSYS, -1);
}

/* The mode argument, which exists only when the flags create a file (it
 * comes promoted to int); read by open and open64 below. */
static mode_t mode_of(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

/* open, as the game and its libraries call it. */
int open(const char *path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_maybe_fake("open", path, flags, mode);
}

/* open64, which the C library's headers turn open into with large files. */
int open64(const char *path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_maybe_fake("open64", path, flags, mode);
}

#endif
