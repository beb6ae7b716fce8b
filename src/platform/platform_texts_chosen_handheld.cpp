// The handheld's texts, chosen by the handheld build in place of
// platform_texts_chosen.cpp.
#include "platform/platform_texts.h"

const PlatformTexts &platform_texts() { return HANDHELD_TEXTS; }
