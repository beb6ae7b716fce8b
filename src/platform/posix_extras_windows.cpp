// The POSIX pieces MinGW-w64's C library lacks (declared in
// posix_extras_windows.h, which a Windows build gives every file, and
// posix_windows/sys/wait.h): the few calls the game, the tests and the tools
// make.
#include <cerrno>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <thread>
#include <chrono>
#include <windows.h>

extern "C" char *strcasestr(const char *haystack, const char *needle) {
    const size_t n = strlen(needle);
    for (; *haystack; ++haystack)
        if (_strnicmp(haystack, needle, n) == 0) return const_cast<char *>(haystack);
    return n == 0 ? const_cast<char *>(haystack) : nullptr;
}

extern "C" int setenv(const char *name, const char *value, int overwrite) {
    if (!overwrite && getenv(name)) return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

extern "C" int unsetenv(const char *name) { return _putenv_s(name, "") == 0 ? 0 : -1; }

extern "C" char *mkdtemp(char *name_template) {
    // _mktemp_s picks a name no file has yet; another process could take it
    // before _mkdir, which then fails, as mkdtemp may.
    if (_mktemp_s(name_template, strlen(name_template) + 1) != 0) return nullptr;
    return _mkdir(name_template) == 0 ? name_template : nullptr;
}

// A watchdog that ends the process after `seconds`, as SIGALRM's default
// does; only the first call arms it (the tests use it to end a stalled child).
extern "C" unsigned alarm(unsigned seconds) {
    if (seconds == 0) return 0;
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        _exit(128 + 14);
    }).detach();
    return 0;
}

extern "C" int pipe(int ends[2]) { return _pipe(ends, 4096, _O_BINARY); }

// No fork on Windows: the tools that look ahead in a child go without.
extern "C" int fork(void) {
    errno = ENOSYS;
    return -1;
}

extern "C" pid_t waitpid(pid_t, int *, int) {
    errno = ECHILD;
    return -1;
}
