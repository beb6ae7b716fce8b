// Ending a start-up that cannot go on.
#include "platform/start_failure.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform_texts.h"

// Both ways of ending start-up pass through here, and the box must come first because exit never
// returns.
void end_start_up(const char *what, const char *advice) {
    show_failure_box(what, advice);
    exit(1);
}

// Standard error gets the whole path; the box's text is cut at 599 characters.
void end_start_up_on_file(const char *path) {
    fprintf(stderr, "Error loading %s\n", path);
    char what[600];
    snprintf(what, sizeof what, "Error loading %s", path);
    end_start_up(what, platform_texts().broken_data_advice);
}
