// Fuzz target: a checked value as the settings file may hold it, read back
// through the [score] section.
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_setup();
    return 0;
}

// The bytes become the value of "high"; whatever reads back must round-trip
// through the writer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string text = "[score]\nhigh = ";
    text.append(reinterpret_cast<const char *>(data), size);
    text += "\n";
    set_config_data(text.data(), static_cast<int>(text.size()));
    const int value = read_checked_value("score", "high");
    write_checked_value("score", "high", value);
    if (read_checked_value("score", "high") != value) __builtin_trap();
    return 0;
}
