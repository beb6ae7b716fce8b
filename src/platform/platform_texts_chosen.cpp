// The Linux desktop's texts; a handheld build takes
// platform_texts_chosen_handheld.cpp instead, Windows' build
// platform_texts_chosen_windows.cpp.
#include "platform/platform_texts.h"

const PlatformTexts &platform_texts() { return DESKTOP_TEXTS; }
