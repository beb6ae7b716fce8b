// Atomic file writes: temporary file, checked writes, fsync, rename.
#include "platform/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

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

// Flushes the folder holding path, so the rename itself reaches the disk.
// A folder that cannot be opened or flushed (some file systems refuse) is not
// an error: the file is complete either way. Called after the rename.
void sync_folder_of(const char *path) {
    char folder[SAFE_WRITE_PATH_SIZE];
    snprintf(folder, sizeof folder, "%s", path);
    char *slash = strrchr(folder, '/');
    if (slash == folder) {
        folder[1] = '\0';
    } else if (slash) {
        *slash = '\0';
    } else {
        snprintf(folder, sizeof folder, ".");
    }
    const int fd = open(folder, O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

bool temp_path_for(const char *path, char *out, size_t out_size) {
    const int n = snprintf(out, out_size, "%s.tmp", path);
    return n > 0 && static_cast<size_t>(n) < out_size;
}

int write_file_atomically(const char *path, const void *bytes, size_t size) {
    char temp[SAFE_WRITE_PATH_SIZE];
    if (!temp_path_for(path, temp, sizeof temp)) return ENAMETOOLONG;
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    int err = write_all(fd, static_cast<const char *>(bytes), size);
    if (err == 0 && fsync(fd) != 0) err = errno;
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(temp, path) != 0) err = errno;
    if (err != 0) {
        unlink(temp);
        return err;
    }
    sync_folder_of(path);
    return 0;
}

int check_file_writable(const char *path) {
    char temp[SAFE_WRITE_PATH_SIZE];
    if (!temp_path_for(path, temp, sizeof temp)) return ENAMETOOLONG;
    const int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    close(fd);
    unlink(temp);
    return 0;
}
