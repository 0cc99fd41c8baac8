// SPDX-License-Identifier: GPL-3.0-or-later
// The run's own folder on Windows: a new folder under TEMP (the user's own
// folder), marked as in use by a hidden file inside it that this process
// holds open unshared and that Windows deletes when the process ends,
// however it ends. A folder without its mark is a dead run's.
#include "platform/runfoldername.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"

#include <map>
#include <mutex>

#include "platform/win32/win32_windows.h"

namespace tamrix {
namespace {

constexpr const char kMarkName[] = "\\.inuse";

std::mutex heldLock;
std::map<std::string, HANDLE> held;

std::string RandomName(unsigned attempt) {
    const char alphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    unsigned long long seed = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32) ^ ::GetTickCount64() ^
                              (static_cast<unsigned long long>(attempt) * 0x9E3779B97F4A7C15ull);
    std::string name = kRunFolderPrefix;
    for (std::size_t i = 0; i < kRunFolderNameChars; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        name += alphabet[(seed >> 33) % 36];
    }
    return name;
}

}  // namespace

std::optional<std::string> Win32Platform::MakeRunFolder(const std::string& parent) {
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        const std::string folder = parent + "\\" + RandomName(attempt);
        if (!::CreateDirectoryW(win32::SystemName(folder).c_str(), nullptr)) {
            if (::GetLastError() == ERROR_ALREADY_EXISTS) continue;
            return std::nullopt;
        }
        HANDLE mark = ::CreateFileW(win32::SystemName(folder + kMarkName).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (mark == INVALID_HANDLE_VALUE) {
            const DWORD error = ::GetLastError();
            ::RemoveDirectoryW(win32::SystemName(folder).c_str());
            ::SetLastError(error);
            return std::nullopt;
        }
        const std::lock_guard<std::mutex> guard(heldLock);
        held[folder] = mark;
        return folder;
    }
    ::SetLastError(ERROR_ALREADY_EXISTS);
    return std::nullopt;
}

std::vector<std::string> Win32Platform::DeadRunFolders(const std::string& parent) {
    std::vector<std::string> dead;
    WIN32_FIND_DATAW found{};
    HANDLE search = ::FindFirstFileW(win32::SystemName(parent + "\\" + kRunFolderPrefix + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return dead;
    do {
        const std::string name = win32::Utf8(found.cFileName);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
            !IsRunFolderName(name, RunFolderLetters::LowerCase))
            continue;
        const std::string folder = parent + "\\" + name;
        // A live run holds its mark open, so it can be neither opened nor deleted.
        const std::wstring mark = win32::SystemName(folder + kMarkName);
        if (::GetFileAttributesW(mark.c_str()) == INVALID_FILE_ATTRIBUTES || ::DeleteFileW(mark.c_str()))
            dead.push_back(folder);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return dead;
}

bool Win32Platform::RemoveRunFolder(const std::string& folder) {
    {
        const std::lock_guard<std::mutex> guard(heldLock);
        if (const auto it = held.find(folder); it != held.end()) {
            ::CloseHandle(it->second);  // deletes the mark
            held.erase(it);
        }
    }
    return ::RemoveDirectoryW(win32::SystemName(folder).c_str()) != 0;
}

}  // namespace tamrix
