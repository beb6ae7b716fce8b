// The POSIX pieces MinGW-w64's C library lacks (declared in
// packaging/windows/include/posix_extras.h, which a Windows build gives every
// file): glibc's random number generator, so that recordings play back as on
// Linux, and the few calls the tests and tools make.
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

namespace {

// glibc's five kinds of generator: the state's size picks one. TYPE_0 is a
// linear congruential one; the others are additive feedback generators of
// the given degree and separation.
enum RandomType : int { TYPE_0, TYPE_1, TYPE_2, TYPE_3, TYPE_4, MAX_TYPES };
constexpr int DEGREES[MAX_TYPES] = {0, 7, 15, 31, 63};
constexpr int SEPARATIONS[MAX_TYPES] = {0, 3, 1, 3, 1};
constexpr size_t BREAKS[MAX_TYPES] = {8, 32, 64, 128, 256};  // smallest state of each kind

// The generator in use: its kind, its state (after the word that saves the
// kind and position) and its front and rear pointers, as glibc keeps them.
struct RandomState {
    int type;
    int degree;
    int separation;
    int32_t *state;
    int32_t *fptr;
    int32_t *rptr;
    int32_t *end;
};

int32_t default_table[1 + 31];  // glibc's own: initstate(1, table, 128) before the first call
RandomState generator = {};

// Next number of the generator, as glibc's random_r draws it.
int32_t draw(RandomState &g) {
    if (g.type == TYPE_0) {
        const int32_t value = static_cast<int32_t>((static_cast<uint32_t>(g.state[0]) * 1103515245U + 12345U) & 0x7fffffff);
        g.state[0] = value;
        return value;
    }
    const uint32_t value = static_cast<uint32_t>(*g.fptr) + static_cast<uint32_t>(*g.rptr);
    *g.fptr = static_cast<int32_t>(value);
    const int32_t result = static_cast<int32_t>(value >> 1);  // the least random bit goes
    ++g.fptr;
    if (g.fptr >= g.end) {
        g.fptr = g.state;
        ++g.rptr;
    } else {
        ++g.rptr;
        if (g.rptr >= g.end) g.rptr = g.state;
    }
    return result;
}

// Seeds the generator as glibc's srandom_r does: a Park-Miller sequence
// fills the state, then ten times its degree numbers are thrown away.
void seed(RandomState &g, unsigned value) {
    if (value == 0) value = 1;
    g.state[0] = static_cast<int32_t>(value);
    if (g.type == TYPE_0) return;
    int32_t word = static_cast<int32_t>(value);
    for (int i = 1; i < g.degree; ++i) {
        const long hi = word / 127773;
        const long lo = word % 127773;
        word = static_cast<int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        g.state[i] = word;
    }
    g.fptr = &g.state[g.separation];
    g.rptr = &g.state[0];
    for (int k = g.degree * 10; k > 0; --k) draw(g);
}

// Writes the generator's kind and rear position into the word before its
// state, so that setstate can take it up again.
void save_position(RandomState &g) {
    if (!g.state) return;
    g.state[-1] = g.type == TYPE_0 ? TYPE_0 : static_cast<int32_t>(MAX_TYPES * (g.rptr - g.state) + g.type);
}

// Takes up a generator over a state whose first word says its kind.
void use_state(RandomState &g, int32_t *words, int type) {
    g.type = type;
    g.degree = DEGREES[type];
    g.separation = SEPARATIONS[type];
    g.state = words + 1;
    g.end = g.state + g.degree;
}

// Makes glibc's starting generator on first use.
void ensure_generator() {
    if (generator.state) return;
    use_state(generator, default_table, TYPE_3);
    seed(generator, 1);
    save_position(generator);
}

} // namespace

extern "C" long random(void) {
    ensure_generator();
    return draw(generator);
}

extern "C" void srandom(unsigned seed_value) {
    ensure_generator();
    seed(generator, seed_value);
}

extern "C" char *initstate(unsigned seed_value, char *state, size_t size) {
    ensure_generator();
    if (size < BREAKS[TYPE_0]) {
        errno = EINVAL;
        return nullptr;
    }
    int type = TYPE_0;
    while (type + 1 < MAX_TYPES && size >= BREAKS[type + 1]) ++type;
    save_position(generator);
    char *old = reinterpret_cast<char *>(generator.state - 1);
    use_state(generator, reinterpret_cast<int32_t *>(state), type);
    seed(generator, seed_value);
    save_position(generator);
    return old;
}

extern "C" char *setstate(char *state) {
    ensure_generator();
    int32_t *words = reinterpret_cast<int32_t *>(state);
    const int type = words[0] % MAX_TYPES;
    if (type < TYPE_0 || type > TYPE_4) {
        errno = EINVAL;
        return nullptr;
    }
    save_position(generator);
    char *old = reinterpret_cast<char *>(generator.state - 1);
    use_state(generator, words, type);
    if (type != TYPE_0) {
        const int rear = words[0] / MAX_TYPES;
        generator.rptr = &generator.state[rear];
        generator.fptr = &generator.state[(rear + generator.separation) % generator.degree];
    }
    return old;
}

// glibc's rand() is its random(), and the game's rules draw from both
// streams as one: these take the place of the C runtime's own pair, whose
// numbers (and RAND_MAX) are another generator's.
extern "C" int rand(void) { return static_cast<int>(random()); }

extern "C" void srand(unsigned seed_value) { srandom(seed_value); }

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
