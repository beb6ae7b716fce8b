// A small file read whole, opened without blocking and only when regular.
#include "platform/small_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int read_small_file(const char *path, size_t limit, std::string &bytes) {
    bytes.clear();
    // O_NONBLOCK: opening a named pipe with no writer would otherwise wait
    // for one for ever; nothing but a regular file is read past the check.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    struct stat st;
    int status = 0;
    if (fstat(fd, &st) != 0) status = errno;
    else if (S_ISDIR(st.st_mode)) status = 0;  // no settings in a folder
    else if (!S_ISREG(st.st_mode)) status = SMALL_FILE_NOT_REGULAR;
    else if (static_cast<unsigned long long>(st.st_size) > limit) status = SMALL_FILE_TOO_LARGE;
    else {
        // One byte more than the limit tells a file that grew since fstat.
        bytes.resize(limit + 1);
        size_t used = 0;
        while (used < bytes.size()) {
            const ssize_t n = read(fd, &bytes[used], bytes.size() - used);
            if (n == 0) break;
            if (n < 0) {
                if (errno == EINTR) continue;
                status = errno;
                break;
            }
            used += static_cast<size_t>(n);
        }
        if (status == 0 && used > limit) status = SMALL_FILE_TOO_LARGE;
        bytes.resize(status == 0 ? used : 0);
    }
    close(fd);
    return status;
}
