/* Lists the windows on show, for the Windows tests under Wine: one line
 * "window: TITLE" for each visible top-level window, then "  text: TEXT" for
 * each of its child windows that holds a text (a message box's message and
 * buttons). UTF-8, on standard output. Built by the test that uses it. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <windows.h>

/* Writes a UTF-16 text as UTF-8 after a prefix. */
static void print_text(const char *prefix, const wchar_t *text) {
    char utf8[2048];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, NULL, NULL) > 0) printf("%s%s\n", prefix, utf8);
}

/* Prints the text of one child window, if it has one. */
static BOOL CALLBACK print_child(HWND child, LPARAM unused) {
    wchar_t text[1024];
    (void)unused;
    if (GetWindowTextW(child, text, 1024) > 0) print_text("  text: ", text);
    return TRUE;
}

/* Prints a visible top-level window and its children's texts. */
static BOOL CALLBACK print_window(HWND window, LPARAM unused) {
    wchar_t title[1024];
    (void)unused;
    if (!IsWindowVisible(window)) return TRUE;
    title[0] = 0;
    GetWindowTextW(window, title, 1024);
    print_text("window: ", title);
    EnumChildWindows(window, print_child, 0);
    return TRUE;
}

int main(void) {
    EnumWindows(print_window, 0);
    return 0;
}
