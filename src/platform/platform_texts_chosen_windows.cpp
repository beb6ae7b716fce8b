// Windows' texts; the desktop's are in platform_texts_chosen.cpp.
#include "platform/platform_texts.h"

const PlatformTexts &platform_texts() { return WINDOWS_TEXTS; }
