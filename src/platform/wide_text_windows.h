// The game names files in UTF-8, as on Linux; Windows' own calls take UTF-16.
// These convert at the edge, so that a folder like C:\Users\Zoë works.
#pragma once

#include <string>

// path (UTF-8) as UTF-16 for a Win32 call; empty when it is not valid UTF-8.
std::wstring wide_from_utf8(const char *path);

// A Win32 call's UTF-16 answer as UTF-8, with its backslashes made forward
// slashes, the separator the game's own paths use (Windows takes both).
std::string utf8_from_wide(const wchar_t *text);
