// Folders on disk that the game makes for the files it writes, on Windows:
// the names are UTF-8 made wide, and a drive ("C:") or a share
// ("//server/share") at the front is never made.
#include "platform/folders.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <windows.h>

#include "platform/wide_text_windows.h"

namespace {

// Whether c separates folders (Windows takes both slashes).
bool is_separator(char c) { return c == '/' || c == '\\'; }

// Where the first folder that may need making starts in path: past "C:/",
// past "//server/share/", else at its start.
char *first_folder(char *path) {
    if (path[0] && path[1] == ':') return is_separator(path[2]) ? path + 3 : path + 2;
    if (is_separator(path[0]) && is_separator(path[1])) {
        char *p = path + 2;
        for (int parts = 0; *p && parts < 2; ++p)
            if (is_separator(*p)) ++parts;
        return p;
    }
    return is_separator(path[0]) ? path + 1 : path;
}

} // namespace

bool make_parent_folder(const char *path) {
    char folder[4096];
    if (snprintf(folder, sizeof folder, "%s", path) >= static_cast<int>(sizeof folder)) {
        errno = ENAMETOOLONG;
        return false;
    }
    char *last = nullptr;
    for (char *p = folder; *p; ++p)
        if (is_separator(*p)) last = p;
    char *start = first_folder(folder);
    if (!last || last < start) return true;  // the working directory, a drive's root
    *last = '\0';
    // Each prefix in turn, from the top: "C:/a", "C:/a/b", ... up to the folder itself.
    for (char *p = start;; ++p) {
        if (!is_separator(*p) && *p != '\0') continue;
        const char kept = *p;
        *p = '\0';
        const std::wstring wide = wide_from_utf8(folder);
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
                errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
                return false;
            }
        } else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            errno = ENOTDIR;
            return false;
        }
        *p = kept;
        if (kept == '\0') return true;
    }
}
