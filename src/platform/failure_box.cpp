// Linux shows a program's standard streams to whoever started it (a
// terminal, a launcher's log): start-up's lines need no box of their own.
#include "platform/start_failure.h"

void show_failure_box(const char *, const char *) {}
