// Starting the library with a lazier background thread.
#include "platform/library_start.h"

#include <allegro.h>

#include "platform/thread_slack.h"

int start_library() {
    // A new thread takes the slack of the thread that starts it: the
    // background thread is started inside allegro_init, and only there.
    const int own_slack = set_thread_slack(BACKGROUND_SLACK_NS);
    const int err = allegro_init();
    if (own_slack > 0) set_thread_slack(own_slack);
    return err;
}

void use_plain_text_before_start() { set_uformat(U_ASCII); }

// The library chooses the file names' encoding from the locale when it
// starts, so this must come after allegro_init or install_allegro.
void use_plain_text_after_start() { set_filename_encoding(U_ASCII); }
