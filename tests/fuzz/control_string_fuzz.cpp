// Fuzz target: any bytes as the control string handed to the button mapping.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_common.h"
#include "platform/input.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_setup();
    return 0;
}

// Every button must end up on one of the actions the table knows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_restore_button_map();
    const std::string text(reinterpret_cast<const char *>(data), size);  // adds the terminator
    apply_control_string(text.c_str());
    for (int b = 0; b < NUM_BUTTONS; b++) {
        bool known = false;
        for (const ActionDef &row : ACTION_TABLE) known = known || row.bit == button_map[b];
        if (!known) __builtin_trap();
    }
    return 0;
}
