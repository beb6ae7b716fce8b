// Fuzz target: any bytes as a recorded game, read as the -P option reads one.
#include <cstddef>
#include <cstdint>

#include "shell/recording.h"

namespace {
Recording recording;  // large: kept out of the stack, as the game keeps it
uint8_t again[MAX_RECORDING_BYTES];  // the recording written back
}

// A recording the reader accepts must hold together, and write back to the
// very bytes it was read from.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (parse_recording(data, size, recording) != RECORDING_OK) return 0;
    long frames = 0;
    for (int i = 0; i < recording.run_count; i++) {
        const ActionRun &run = recording.runs[i];
        if (run.frames == 0 || (run.actions & ~RECORDABLE_ACTIONS) != 0) __builtin_trap();
        frames += run.frames;
    }
    if (frames != recording.frames || recording.frames > MAX_RECORDED_FRAMES) __builtin_trap();
    if (recording.start_level < 0 || recording.start_level > 20) __builtin_trap();
    const size_t written = encode_recording(recording, again, sizeof again);
    if (written != size) __builtin_trap();
    for (size_t i = 0; i < size; i++)
        if (again[i] != data[i]) __builtin_trap();
    return 0;
}
