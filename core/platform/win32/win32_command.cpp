// SPDX-License-Identifier: GPL-3.0-or-later
// A command's console, its input file and its run folder on Windows.
#include <io.h>

#include <algorithm>
#include <random>

#include "platform/command.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace tamrix {
namespace {

// The system's own sentence for an error number, without its line break.
std::string SystemText(DWORD code) {
    char text[512] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          text, sizeof text, nullptr);
    std::string sentence(text, length);
    while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r' || sentence.back() == ' '))
        sentence.pop_back();
    return sentence.empty() ? "error " + std::to_string(code) : sentence;
}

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

}  // namespace

bool IsTerminal(std::FILE* stream) { return ::_isatty(::_fileno(stream)) != 0; }

void SetInputEcho(bool on) {
    HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(input, &mode)) return;
    ::SetConsoleMode(input, on ? (mode | ENABLE_ECHO_INPUT) : (mode & ~DWORD{ENABLE_ECHO_INPUT}));
}

bool ReadInputByte(char& byte) {
    DWORD got = 0;
    return ::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &byte, 1, &got, nullptr) && got == 1;
}

std::optional<TSmallFile> ReadSmallFile(const std::string& path, std::size_t largest, TSmallFileRefusal& refusal,
                                        std::string& reason) {
    auto fail = [&](TSmallFileRefusal why) {
        refusal = why;
        if (why == TSmallFileRefusal::System) reason = SystemText(::GetLastError());
        return std::nullopt;
    };
    THandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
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
bool MakeOwnFolder(const std::string& path, std::string& reason) {
    if (::CreateDirectoryA(path.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS) return true;
    reason = SystemText(::GetLastError());
    return false;
}

std::optional<std::string> MakeFreshFolder(const std::string& parent, const std::string& prefix, std::string& reason) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = parent + "\\" + prefix + ".";
        for (int i = 0; i < 6; ++i) path += kLetters[pick(random)];
        if (::CreateDirectoryA(path.c_str(), nullptr)) return path;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    reason = SystemText(::GetLastError());
    return std::nullopt;
}

// Windows takes either slash as a separator; the program writes backslashes.
std::optional<std::string> ProgramFormOf(const std::string& native) {
    std::string path = native;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace tamrix
