// Writing a file so that a crash, a kill, a full disk or a power cut at any
// moment leaves on disk either the complete old file or the complete new one:
// the bytes go to a temporary file beside the target (same folder, so the
// rename cannot cross file systems), every step is checked, the data is
// flushed to the disk, and only then is the temporary file renamed over the
// target.
#pragma once

#include <cstddef>

constexpr int SAFE_WRITE_PATH_SIZE = 4096 + 8;  // a path, ".tmp" and the terminator

// The temporary file's name for `path` ("<path>.tmp") into out; false when it
// does not fit. Used by the two below and by tests.
bool temp_path_for(const char *path, char *out, size_t out_size);

// Writes size bytes atomically to path. Returns 0, or the errno of the step
// that failed, with the target untouched and the temporary file removed.
// Called by the settings file and the recorder.
int write_file_atomically(const char *path, const void *bytes, size_t size);

// Whether a file can later be written to path: creates the temporary file
// beside it and removes it again. Returns 0 or the errno that refused it.
// Called at start-up for the recording's path.
int check_file_writable(const char *path);
