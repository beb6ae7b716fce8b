// Fixed sleeps of the screens; headless runs switch them off.
#include "platform/pacing.h"

#include <unistd.h>

namespace {
bool sleeps_enabled = true;  // off in headless runs
} // namespace

void pace_sleep_us(long us) {
    if (sleeps_enabled && us > 0) usleep(static_cast<useconds_t>(us));
}

void set_sleeps_enabled(bool enabled) { sleeps_enabled = enabled; }
