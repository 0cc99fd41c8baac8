// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_text.h"

#include <vector>

#include "platform/win32/win32_windows.h"

namespace tamrix::win32 {
namespace {

// Converts text between UTF-8 and UTF-16 and turns program paths into names for the wide Windows
// calls. Both conversions call the system twice: first without a buffer to learn the length, then
// into a string of exactly that length. Lengths are passed explicitly, so no terminator is
// counted. An empty result from non-empty text marks a failed conversion, which Wide uses to
// choose its second code page.
std::wstring Convert(UINT codePage, DWORD flags, const std::string& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int needed = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), needed);
    return wide;
}

// Plain paths stop short of MAX_PATH: a folder's name must leave room for
// an 8.3 file name inside it.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12;

}  // namespace

std::wstring Wide(const std::string& text) {
    std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    if (wide.empty() && !text.empty()) wide = Convert(CP_ACP, 0, text);
    return wide;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

std::wstring SystemName(const std::string& path) {
    std::wstring name = Wide(path);
    if (name.rfind(L"\\\\?\\", 0) == 0 || name.rfind(L"\\\\.\\", 0) == 0) return name;
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (n == 0) return name;
        // On success the count leaves out the terminator, and for a buffer that is too small it
        // includes it, so only a count below the buffer's size means the name is complete.
        if (n < buffer.size()) {
            name.assign(buffer.data(), n);
            break;
        }
        buffer.resize(n + 1);
    }
    // The limit is 260 - 12 = 248: a full path of 247 characters stays plain, one of 248 gets the
    // prefix.
    if (name.size() < kPlainPathLimit) return name;
    // "\\server\share\..." becomes "\\?\UNC\server\share\...".
    if (name.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + name.substr(2);
    return L"\\\\?\\" + name;
}

}  // namespace tamrix::win32
