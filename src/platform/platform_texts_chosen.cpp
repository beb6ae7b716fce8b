// The desktop's and Windows' texts; a handheld build takes
// platform_texts_chosen_handheld.cpp instead.
#include "platform/platform_texts.h"

const PlatformTexts &platform_texts() { return DESKTOP_TEXTS; }
