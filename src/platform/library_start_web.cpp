// Starting the library in a browser: there is no background thread to make
// lazy (the browser's library has none), but the browser's C library starts
// with a umask of 0777, so every file the game makes would have no
// permissions at all and could not be read back, not even by the game
// merging its settings file, nor by the page keeping it across reloads.
#include "platform/library_start.h"

#include <sys/stat.h>

#include <allegro.h>

namespace {

constexpr mode_t USUAL_UMASK = 022;  // what a desktop's login gives: files 0644

} // namespace

// allegro_init, after the umask a desktop would have. Called by startup,
// before any file is written.
int start_library() {
    umask(USUAL_UMASK);
    return allegro_init();
}

void use_plain_text_before_start() { set_uformat(U_ASCII); }

// The library chooses the file names' encoding from the locale when it
// starts, so this must come after allegro_init or install_allegro.
void use_plain_text_after_start() { set_filename_encoding(U_ASCII); }
