// The page's way to have the settings saved now: when another tab of the
// game saved its settings file in between, the page puts that file into this
// tab's file system and calls this, and the save merges the other tab's best
// scores and hall in (as it merges a file another copy wrote on a desktop)
// before writing. The game's own state is whole between two frames, where the
// page's calls come in.
#include <emscripten.h>

#include "platform/settings_file.h"

// save_settings for the page (index.html's store); 1 when the file holds the
// configuration now.
extern "C" EMSCRIPTEN_KEEPALIVE int web_save_settings() { return save_settings() ? 1 : 0; }
