// Starting the library with a lazier background thread.
#include "platform/library_start.h"

#include <allegro.h>

#ifdef __linux__
#include <sys/prctl.h>
#endif

int start_library() {
#ifdef __linux__
    // A new thread takes the slack of the thread that starts it: the
    // background thread is started inside allegro_init, and only there.
    const int own_slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
    prctl(PR_SET_TIMERSLACK, BACKGROUND_SLACK_NS, 0, 0, 0);
    const int err = allegro_init();
    if (own_slack > 0) prctl(PR_SET_TIMERSLACK, own_slack, 0, 0, 0);
    return err;
#else
    return allegro_init();
#endif
}

void use_plain_text_before_start() { set_uformat(U_ASCII); }

// The library chooses the file names' encoding from the locale when it
// starts, so this must come after allegro_init or install_allegro.
void use_plain_text_after_start() { set_filename_encoding(U_ASCII); }
