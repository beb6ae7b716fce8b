// Writing a file so that a crash, a kill, a full disk or a power cut at any
// moment leaves on disk either the complete old file or the complete new one:
// the bytes go to a temporary file beside the target (same folder, so the
// rename cannot cross file systems), every step is checked, the data is
// flushed to the disk, and only then is the temporary file renamed over the
// target.
//
// What the player set up is kept: a symbolic link is written through to the
// file it points at (dotfile managers keep settings as links into a
// repository), and the old file's permissions stay. The temporary file is
// made with a fresh, unique name and O_EXCL, so no file of the player's is
// ever truncated or removed by it, whatever it is called.
#pragma once

#include <cstddef>

constexpr int SAFE_WRITE_PATH_SIZE = 4096 + 16;  // a path, the temporary suffix and the terminator
constexpr const char *SAFE_WRITE_TEMP_MARK = ".tmp-";  // "<file>.tmp-XXXXXX": our temporary files

// Not an errno: the target exists and is neither a regular file nor a folder
// (a device, a pipe, a socket), which a rename would replace.
constexpr int SAFE_WRITE_NOT_A_FILE = 100000;
// Not an errno: Windows' read-only mark is on the target. The player set it
// (Explorer's Properties, attrib +r) to keep the file as it is, and Wine
// would write through it and drop the mark: the file is left alone.
constexpr int SAFE_WRITE_READ_ONLY = 100001;

// The file a write to path really replaces: path itself, or, when path is a
// symbolic link (or a chain of them), the file at its end, which need not
// exist yet. Returns 0 or the errno (ELOOP for a loop, ENAMETOOLONG).
// Called by the two below and by tests.
int resolve_save_target(const char *path, char *out, size_t out_size);

// Writes size bytes atomically to path (through a link, keeping the old
// file's mode; a new file gets 0666 less the umask). Returns 0, or the errno
// of the step that failed (EISDIR for a folder, SAFE_WRITE_NOT_A_FILE), with
// the target untouched and no temporary file left.
// Called by the settings file and the recorder.
int write_file_atomically(const char *path, const void *bytes, size_t size);

// Whether a file can later be written to path: the target must be a regular
// file or not exist, and its folder must take a new file (a temporary file of
// ours is made there and removed again). Returns 0 or the errno that refused
// it. Called at start-up for the recording's path.
int check_file_writable(const char *path);

// What a failed write's code means, for one line on standard error.
const char *save_error_text(int err);
