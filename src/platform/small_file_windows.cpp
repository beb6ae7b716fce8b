// A small file read whole, only when it is a regular file (Windows: no named
// pipes live among the player's files, so a plain open cannot wait).
#include "platform/small_file.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

int read_small_file(const char *path, size_t limit, std::string &bytes) {
    bytes.clear();
    struct stat st;
    if (stat(path, &st) != 0) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return 0;  // no settings in a folder
    if (!S_ISREG(st.st_mode)) return SMALL_FILE_NOT_REGULAR;
    if (static_cast<unsigned long long>(st.st_size) > limit) return SMALL_FILE_TOO_LARGE;
    FILE *f = fopen(path, "rb");
    if (!f) return errno == ENOENT ? 0 : errno;
    bytes.resize(limit + 1);
    const size_t used = fread(&bytes[0], 1, bytes.size(), f);
    int status = ferror(f) ? (errno != 0 ? errno : EIO) : 0;
    fclose(f);
    if (status == 0 && used > limit) status = SMALL_FILE_TOO_LARGE;
    bytes.resize(status == 0 ? used : 0);
    return status;
}
