// SPDX-License-Identifier: GPL-3.0-or-later
// A command's console, its interrupts, its input file and its folder on Windows.
#include <io.h>

#include <algorithm>

#include "platform/command.h"
#include "platform/win32/win32_reasons.h"
#include "platform/win32/win32_text.h"

#include "platform/win32/win32_windows.h"
// After <windows.h>, which it needs.
#include <shellapi.h>

namespace tamrix {
namespace {

using win32::SystemText;

class THandle {
public:
    explicit THandle(HANDLE handle) : FHandle(handle) {}
    ~THandle() {
        if (FHandle != INVALID_HANDLE_VALUE) ::CloseHandle(FHandle);
    }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    HANDLE Get() const { return FHandle; }

private:
    HANDLE FHandle;
};

// The POSIX numbers the rest of the program knows the interrupts by.
constexpr LONG kInterrupt = 2;  // SIGINT
constexpr LONG kHangUp = 1;     // SIGHUP

volatile LONG caught = 0;
volatile LONG echoIsOff = 0;

void RestoreEcho() {
    if (InterlockedExchange(&echoIsOff, 0) == 0) return;
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (::GetConsoleMode(input, &mode)) ::SetConsoleMode(input, mode | ENABLE_ECHO_INPUT);
}

// Runs on a thread of its own; the main thread stops at its next safe point.
// Closing the console leaves it a few seconds for that before Windows ends it.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    const LONG number = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kInterrupt : kHangUp;
    InterlockedCompareExchange(&caught, number, 0);
    RestoreEcho();
    if (number == kHangUp) ::Sleep(4000);
    return TRUE;
}

}  // namespace

std::vector<std::string> CommandArguments(int argc, char** argv) {
    // What the console shows of the command's output is UTF-8, as it is written.
    ::SetConsoleOutputCP(CP_UTF8);
    int count = 0;
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (words == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(win32::Utf8(words[i]));
    ::LocalFree(words);
    return args;
}

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

void SetInputEcho(bool on) {
    if (on) {
        RestoreEcho();
        return;
    }
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(input, &mode)) return;
    InterlockedExchange(&echoIsOff, 1);
    if (!::SetConsoleMode(input, mode & ~DWORD{ENABLE_ECHO_INPUT})) InterlockedExchange(&echoIsOff, 0);
}

bool ReadInputByte(char& byte) {
    DWORD got = 0;
    const BOOL read = ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr);
    return caught == 0 && read && got == 1;
}

void CatchInterrupts() { ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int InterruptNumber() { return static_cast<int>(caught); }

const char* InterruptName(int number) {
    switch (number) {
        case kInterrupt: return "Ctrl-C";
        case kHangUp: return "the console's closing";
        default: return "an interrupt";
    }
}

std::optional<TSmallFile> ReadSmallFile(const std::string& path, std::size_t largest, TSmallFileRefusal& refusal,
                                        std::string& reason) {
    auto fail = [&](TSmallFileRefusal why) {
        refusal = why;
        if (why == TSmallFileRefusal::System) reason = SystemText(::GetLastError());
        return std::nullopt;
    };
    THandle file(::CreateFileW(win32::SystemName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) return fail(TSmallFileRefusal::System);
    // A pipe or a device named like a file is no file to read.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK) return fail(TSmallFileRefusal::NotRegular);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) return fail(TSmallFileRefusal::System);
    if (static_cast<std::uint64_t>(size.QuadPart) > largest) return fail(TSmallFileRefusal::TooLarge);
    TSmallFile read;
    char buffer[4096];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file.Get(), buffer, sizeof buffer, &got, nullptr)) return fail(TSmallFileRefusal::System);
        if (got == 0) break;
        read.Text.append(buffer, got);
        if (read.Text.size() > largest) return fail(TSmallFileRefusal::TooLarge);
    }
    return read;
}

// A new folder takes the rights of its parent: inside the user's own TEMP
// (or a folder the user named) no one else may enter it.
TFolderMade MakeOwnFolder(const std::string& path, std::string& reason) {
    if (::CreateDirectoryW(win32::SystemName(path).c_str(), nullptr)) return TFolderMade::Made;
    if (::GetLastError() == ERROR_ALREADY_EXISTS) return TFolderMade::Existed;
    reason = SystemText(::GetLastError());
    return TFolderMade::Failed;
}

// Windows takes either slash as a separator; the program writes backslashes.
std::optional<std::string> ProgramFormOf(const std::string& native) {
    std::string path = native;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace tamrix
