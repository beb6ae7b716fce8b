// UTF-8 and UTF-16 at the edge of Windows' calls.
#include "platform/wide_text_windows.h"

#include <windows.h>

std::wstring wide_from_utf8(const char *path) {
    // With -1 as the length, n counts the closing null too: "abc" gives 4, and an empty path gives
    // 1, not a failure.
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, out.data(), n);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

std::string utf8_from_wide(const wchar_t *text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    // Drops the counted null, which would otherwise stay inside the string's size.
    out.resize(static_cast<size_t>(n - 1));
    // Safe bytewise: multi-byte UTF-8 characters hold no byte below 0x80.
    for (char &c : out)
        if (c == '\\') c = '/';
    return out;
}
