// Windows: the game is a windowed program, whose standard streams nobody
// sees when Explorer or the Start menu starts it, so a start-up that cannot
// go on says what went wrong and what to do in a message box.
#include "platform/start_failure.h"

#include <string>
#include <windows.h>

#include "platform/wide_text_windows.h"

void show_failure_box(const char *what, const char *advice) {
    std::string text = what;
    if (advice) text += std::string("\n\n") + advice;
    const std::wstring wide = wide_from_utf8(text.c_str());
    MessageBoxW(nullptr, wide.empty() ? L"Skarvelin cannot start." : wide.c_str(), L"Skarvelin",
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
