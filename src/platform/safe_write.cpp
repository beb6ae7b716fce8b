// Atomic file writes: a unique temporary file, checked writes, fsync, rename.
#include "platform/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int MAX_LINK_HOPS = 40;  // as the kernel's own limit: more is a loop

// Writes all of bytes to fd, going on after short writes and interruptions.
// Returns 0 or the errno. Called by write_file_atomically.
int write_all(int fd, const char *bytes, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;  // never for a regular file, but never loop on it
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// The folder part of path into out: "." when it has none, "/" for the root.
void folder_of(const char *path, char *out, size_t out_size) {
    snprintf(out, out_size, "%s", path);
    char *slash = strrchr(out, '/');
    if (slash == out) {
        out[1] = '\0';
    } else if (slash) {
        *slash = '\0';
    } else {
        snprintf(out, out_size, ".");
    }
}

// Flushes the folder holding path, so the rename itself reaches the disk.
// A folder that cannot be opened or flushed (some file systems refuse) is not
// an error: the file is complete either way. Called after the rename.
void sync_folder_of(const char *path) {
    char folder[SAFE_WRITE_PATH_SIZE];
    folder_of(path, folder, sizeof folder);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// The process's umask, which a new file's mode honours as open() would.
mode_t current_umask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// What stands at target: 0 when it is a regular file (its stat in st) or
// nothing at all (st_mode 0), else EISDIR or SAFE_WRITE_NOT_A_FILE.
int check_target(const char *target, struct stat &st) {
    if (lstat(target, &st) != 0) {
        st.st_mode = 0;
        return 0;  // a missing file is made; any other problem shows at the next step
    }
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return SAFE_WRITE_NOT_A_FILE;
    return 0;
}

// Makes a temporary file of our own beside target ("<target>.tmp-XXXXXX",
// created with O_EXCL, so it can be no file of the player's); its name goes
// to temp. Returns the open descriptor, or -1 with errno set.
int make_temp_beside(const char *target, char (&temp)[SAFE_WRITE_PATH_SIZE]) {
    const int n = snprintf(temp, sizeof temp, "%s%sXXXXXX", target, SAFE_WRITE_TEMP_MARK);
    if (n < 0 || static_cast<size_t>(n) >= sizeof temp) {
        errno = ENAMETOOLONG;
        return -1;
    }
    return mkostemp(temp, O_CLOEXEC);
}

// Gives the new file the old one's mode and, where the system allows, its
// owner and group; a new file gets what open() would have given it. Failures
// are not errors: some file systems have no permissions to keep.
void keep_permissions(int fd, const struct stat &old) {
    if (old.st_mode == 0) {
        fchmod(fd, 0666 & ~current_umask());
        return;
    }
    struct stat now;
    if (fstat(fd, &now) == 0 && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
        if (fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away (a user saving a file another owns): keep our own.
        }
    }
    fchmod(fd, old.st_mode & 07777);
}

// The first steps of every save to path: the file it really replaces (into
// target, its stat into old), which must be a regular file or nothing, and
// a temporary file of ours beside it (into temp). Returns the temporary
// file's descriptor, or minus the errno of the step that refused.
int open_temp_for(const char *path, char (&target)[SAFE_WRITE_PATH_SIZE],
                  char (&temp)[SAFE_WRITE_PATH_SIZE], struct stat &old) {
    int err = resolve_save_target(path, target, sizeof target);
    if (err == 0) err = check_target(target, old);
    if (err != 0) return -err;
    const int fd = make_temp_beside(target, temp);
    return fd >= 0 ? fd : -errno;
}

} // namespace

int resolve_save_target(const char *path, char *out, size_t out_size) {
    char now[SAFE_WRITE_PATH_SIZE];
    if (snprintf(now, sizeof now, "%s", path) >= static_cast<int>(sizeof now)) return ENAMETOOLONG;
    for (int hop = 0; hop <= MAX_LINK_HOPS; hop++) {
        struct stat st;
        if (lstat(now, &st) != 0 || !S_ISLNK(st.st_mode)) {
            // Not a link (or nothing there yet): this is the file to write.
            return snprintf(out, out_size, "%s", now) < static_cast<int>(out_size) ? 0 : ENAMETOOLONG;
        }
        char link[SAFE_WRITE_PATH_SIZE];
        const ssize_t n = readlink(now, link, sizeof link - 1);
        if (n < 0) return errno;
        link[n] = '\0';
        char next[SAFE_WRITE_PATH_SIZE];
        int used;
        if (link[0] == '/' || !strchr(now, '/')) {
            used = snprintf(next, sizeof next, "%s", link);
        } else {
            // A relative link is relative to the folder the link lies in.
            char folder[SAFE_WRITE_PATH_SIZE];
            folder_of(now, folder, sizeof folder);
            used = snprintf(next, sizeof next, "%s/%s", strcmp(folder, "/") == 0 ? "" : folder, link);
        }
        if (used < 0 || used >= static_cast<int>(sizeof next)) return ENAMETOOLONG;
        memcpy(now, next, static_cast<size_t>(used) + 1);
    }
    return ELOOP;
}

int write_file_atomically(const char *path, const void *bytes, size_t size) {
    char target[SAFE_WRITE_PATH_SIZE], temp[SAFE_WRITE_PATH_SIZE];
    struct stat old;
    const int fd = open_temp_for(path, target, temp, old);
    if (fd < 0) return -fd;
    keep_permissions(fd, old);
    int err = write_all(fd, static_cast<const char *>(bytes), size);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(temp, target) != 0) err = errno;
    if (err != 0) {
        unlink(temp);  // ours: made with O_EXCL
        return err;
    }
    sync_folder_of(target);
    return 0;
}

int check_file_writable(const char *path) {
    char target[SAFE_WRITE_PATH_SIZE], temp[SAFE_WRITE_PATH_SIZE];
    struct stat old;
    const int fd = open_temp_for(path, target, temp, old);
    if (fd < 0) return -fd;
    close(fd);
    unlink(temp);
    return 0;
}

const char *save_error_text(int err) {
    if (err == SAFE_WRITE_NOT_A_FILE) return "Not a regular file";
    return strerror(err);
}
