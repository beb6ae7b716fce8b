// Folders on disk that the game makes for the files it writes.
#include "platform/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

bool make_parent_folder(const char *path) {
    char folder[4096];
    if (snprintf(folder, sizeof folder, "%s", path) >= static_cast<int>(sizeof folder)) {
        errno = ENAMETOOLONG;
        return false;
    }
    char *last = strrchr(folder, '/');
    if (!last || last == folder) return true;  // the working directory or the root
    *last = '\0';
    // Each prefix in turn, from the top: "/a", "/a/b", ... up to the folder itself.
    for (char *p = folder + 1;; ++p) {
        if (*p != '/' && *p != '\0') continue;
        const char kept = *p;
        *p = '\0';
        struct stat st;
        if (stat(folder, &st) != 0) {
            if (mkdir(folder, 0700) != 0 && errno != EEXIST) return false;
        } else if (!S_ISDIR(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        *p = kept;
        if (kept == '\0') return true;
    }
}
