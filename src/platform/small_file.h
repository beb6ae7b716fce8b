// Reading a small file the player keeps (the settings file) without ever
// blocking on it: a named pipe, a device or a huge file in its place must
// not hold start-up up.
#pragma once

#include <cstddef>
#include <string>

// What read_small_file found, beside 0 and the errno values it passes on.
constexpr int SMALL_FILE_NOT_REGULAR = -1;  // a pipe, a device or a socket: not read
constexpr int SMALL_FILE_TOO_LARGE = -2;    // larger than the limit: not read

// Reads the regular file at path (a link is followed) into bytes, whole, when
// it holds at most `limit` bytes. Returns 0, also for a missing file, a path
// through a non-folder and a folder (they read as empty); an errno for one
// that is there but cannot be read; or one of the codes above, leaving bytes
// empty. Never waits on a pipe with no writer. Called by the settings file.
int read_small_file(const char *path, size_t limit, std::string &bytes);
