// Fuzz target: the command line, split into arguments at NUL bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "alien/level_table.h"
#include "display/pages.h"
#include "fuzz_common.h"
#include "shell/game.h"
#include "shell/options.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_setup();
    return 0;
}

// The options may set anything they like, but the level they offer stays
// "not chosen" or inside the table.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> words{"skarvelin"};
    std::string word;
    for (size_t i = 0; i < size; i++) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    current_level = -1;
    page_mode = 2;
    optind = 0;  // a fresh scan, as at program start
    parse_options(static_cast<int>(words.size()), argv.data());
    if (current_level < -1 || current_level > LAST_LEVEL) __builtin_trap();
    return 0;
}
