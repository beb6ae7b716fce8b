// The texts of platform_texts.h for each machine the game is built for.
#include "platform/platform_texts.h"

const PlatformTexts DESKTOP_TEXTS = {
    nullptr,  // the title picture's line names the keyboard already
    nullptr,  // so does the hall of fame's
    "  -V n       page mode on a full screen: 1 back buffer, 2 page flipping (default),\n"
    "             3 triple buffering, 4 system back buffer; ignored in a window\n",
    "Keys: arrows fly, Space/Z fire, X thrust, C hyperspace, A shield,\n"
    "S Organic Blast, Q/W weapon, Esc pause menu, Enter start; Q+W on the title quit.\n",
    nullptr,
    "Start the game from its build folder (cd build && ./skarvelin),\n"
    "or install it (cmake --install build) and run the installed skarvelin.\n",
    nullptr,
    nullptr,
};

// A Windows player double-clicked the game in Explorer, often inside a zip
// Explorer shows as a folder but has not unpacked; /? is Windows' way to ask
// for the help.
const PlatformTexts WINDOWS_TEXTS = {
    nullptr,
    nullptr,
    DESKTOP_TEXTS.page_mode_usage,
    DESKTOP_TEXTS.keys_usage,
    nullptr,
    "Unpack the whole zip first (in Explorer: Extract All),\n"
    "then start skarvelin.exe in the folder it made:\n"
    "its data folder must stay beside it.\n",
    "A file of the game's data folder is missing or damaged:\n"
    "unpack the whole zip again (Extract All), or install the game again.\n",
    "/?",
};

// A handheld owner has the buttons, an unpacked folder and its start script:
// no keyboard, no build folder, no manual page and no window.
const PlatformTexts HANDHELD_TEXTS = {
    "START: PLAY   SELECT: SETTINGS   VOL- + VOL+: QUIT",
    "START: PLAY   ANY OTHER BUTTON: TITLE",
    "  -V n       page mode: 1 back buffer, 2 page flipping (default),\n"
    "             3 triple buffering, 4 system back buffer (see README.txt)\n",
    "Buttons: d-pad flies, A/B fire, X thrust, Y hyperspace, L shield,\n"
    "R Organic Blast, volume down/up weapon, SELECT pause menu, START start;\n"
    "both volume buttons together on the title quit.\n",
    "skarvelin.ini in the game's folder, beside data/ (see README.txt).\n",
    "Keep data/ beside the game: copy the game's whole folder onto the handheld\n"
    "and start skarvelin.sh from that folder.\n",
    nullptr,
    nullptr,
};
