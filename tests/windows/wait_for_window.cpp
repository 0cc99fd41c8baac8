// SPDX-License-Identifier: GPL-3.0-or-later
// Waits until a top-level window whose caption begins with the given text is
// shown, then asks it to close: how a test tells that a program opened its
// window. Usage: wait_for_window <caption> <seconds>; status 0 when shown.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

struct Search {
    const char* caption;
    HWND found = nullptr;
    bool list = false;  // print every shown caption, for the failure message
};

BOOL CALLBACK Visit(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    char caption[256] = {};
    if (!::IsWindowVisible(window) || ::GetWindowTextA(window, caption, sizeof caption) <= 0) return TRUE;
    if (search->list) std::fprintf(stderr, "  shown: \"%s\"\n", caption);
    if (std::strncmp(caption, search->caption, std::strlen(search->caption)) != 0) return TRUE;
    search->found = window;
    return search->list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: wait_for_window <caption> <seconds>\n");
        return 2;
    }
    Search search{argv[1]};
    const int tenths = std::atoi(argv[2]) * 10;
    for (int i = 0; i < tenths; ++i) {
        ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            char caption[256] = {};
            ::GetWindowTextA(search.found, caption, sizeof caption);
            RECT frame{};
            ::GetWindowRect(search.found, &frame);
            std::printf("\"%s\" shown, %ldx%ld\n", caption, frame.right - frame.left, frame.bottom - frame.top);
            ::PostMessageA(search.found, WM_CLOSE, 0, 0);
            return 0;
        }
        ::Sleep(100);
    }
    std::fprintf(stderr, "no window \"%s...\" within %s s\n", argv[1], argv[2]);
    search.list = true;
    ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return 1;
}
