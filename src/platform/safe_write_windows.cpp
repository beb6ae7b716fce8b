// Atomic file writes on Windows: a temporary file of our own beside the
// target, checked writes, FlushFileBuffers, then ReplaceFileW (which keeps
// the old file's attributes and permissions) or, for a new file,
// MoveFileExW with write-through. Paths are UTF-8, made wide for each call.
#include "platform/safe_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <windows.h>

#include "platform/wide_text_windows.h"

namespace {

constexpr int TEMP_TRIES = 100;  // fresh names tried before giving up on a folder

// The errno that stands for a Win32 error, for the lines the game prints.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

// What stands at target (wide): 0 for a regular file or nothing, EISDIR for
// a folder, SAFE_WRITE_NOT_A_FILE for a device, SAFE_WRITE_READ_ONLY for a
// file marked read-only.
int check_target(const std::wstring &target) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return 0;  // made new; other problems show later
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return SAFE_WRITE_NOT_A_FILE;
    if (attributes & FILE_ATTRIBUTE_READONLY) return SAFE_WRITE_READ_ONLY;
    return 0;
}

// Makes a temporary file of our own beside target ("<target>.tmp-XXXXXX",
// created only if no file has the name, so it is never one of the player's).
// Returns its handle, its name in temp; INVALID_HANDLE_VALUE with errno set.
HANDLE make_temp_beside(const char *target, std::wstring &temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < TEMP_TRIES; ++attempt) {
        char name[SAFE_WRITE_PATH_SIZE];
        const unsigned mark = (GetCurrentProcessId() * 2654435761u + GetTickCount() + ++counter * 40503u) % 1000000u;
        const int n = snprintf(name, sizeof name, "%s%s%06u", target, SAFE_WRITE_TEMP_MARK, mark);
        if (n < 0 || static_cast<size_t>(n) >= sizeof name) {
            errno = ENAMETOOLONG;
            return INVALID_HANDLE_VALUE;
        }
        temp = wide_from_utf8(name);
        const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) {
            errno = errno_of(GetLastError());
            return INVALID_HANDLE_VALUE;
        }
    }
    errno = EEXIST;
    return INVALID_HANDLE_VALUE;
}

// The first steps of every save to path: the target (UTF-8 into target,
// wide into wide_target) must be a regular file or nothing, and a temporary
// file of ours is made beside it. Returns its handle, or
// INVALID_HANDLE_VALUE with the refusing step's errno in err.
HANDLE open_temp_for(const char *path, char (&target)[SAFE_WRITE_PATH_SIZE], std::wstring &wide_target,
                     std::wstring &temp, int &err) {
    err = resolve_save_target(path, target, sizeof target);
    if (err != 0) return INVALID_HANDLE_VALUE;
    wide_target = wide_from_utf8(target);
    if (wide_target.empty()) {
        err = EINVAL;  // not UTF-8: no file of that name can be made
        return INVALID_HANDLE_VALUE;
    }
    err = check_target(wide_target);
    if (err != 0) return INVALID_HANDLE_VALUE;
    const HANDLE file = make_temp_beside(target, temp);
    if (file == INVALID_HANDLE_VALUE) err = errno;
    return file;
}

// Writes all of bytes to file; 0 or the errno.
int write_all(HANDLE file, const char *bytes, size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD wrote = 0;
        if (!WriteFile(file, bytes, chunk, &wrote, nullptr)) return errno_of(GetLastError());
        if (wrote == 0) return EIO;
        bytes += wrote;
        size -= wrote;
    }
    return 0;
}

// Puts the complete temporary file in the target's place: ReplaceFileW over
// an old file keeps its attributes and permissions; a new one is moved in.
bool put_in_place(const std::wstring &temp, const std::wstring &target) {
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
        ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        return true;
    return MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace

// Windows' links are rare and followed by the calls themselves: the target is
// the path as given.
int resolve_save_target(const char *path, char *out, size_t out_size) {
    return snprintf(out, out_size, "%s", path) < static_cast<int>(out_size) ? 0 : ENAMETOOLONG;
}

int write_file_atomically(const char *path, const void *bytes, size_t size) {
    char target[SAFE_WRITE_PATH_SIZE];
    std::wstring wide_target, temp;
    int err = 0;
    const HANDLE file = open_temp_for(path, target, wide_target, temp, err);
    if (file == INVALID_HANDLE_VALUE) return err;
    err = write_all(file, static_cast<const char *>(bytes), size);
    if (err == 0 && !FlushFileBuffers(file)) err = errno_of(GetLastError());
    if (!CloseHandle(file) && err == 0) err = errno_of(GetLastError());
    if (err == 0 && !put_in_place(temp, wide_target)) err = errno_of(GetLastError());
    if (err != 0) DeleteFileW(temp.c_str());  // ours: made with CREATE_NEW
    return err;
}

int check_file_writable(const char *path) {
    char target[SAFE_WRITE_PATH_SIZE];
    std::wstring wide_target, temp;
    int err = 0;
    const HANDLE file = open_temp_for(path, target, wide_target, temp, err);
    if (file == INVALID_HANDLE_VALUE) return err;
    CloseHandle(file);
    DeleteFileW(temp.c_str());
    return 0;
}

const char *save_error_text(int err) {
    if (err == SAFE_WRITE_NOT_A_FILE) return "Not a regular file";
    if (err == SAFE_WRITE_READ_ONLY) return "It is marked read-only, so it is left as it is";
    if (err == EISDIR) return "A folder has its name";
    return strerror(err);
}
