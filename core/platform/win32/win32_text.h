// SPDX-License-Identifier: GPL-3.0-or-later
// The program's text is UTF-8 on every system; Windows takes names as UTF-16.
// Every name the program hands to Windows goes through here, so a folder
// named outside the ANSI code page, or one deeper than MAX_PATH, reaches the
// system whole.
#pragma once

#include <string>

namespace tamrix::win32 {

// UTF-8 to UTF-16. Bytes that are no UTF-8 are taken in the ANSI code page,
// as a caller that never heard of UTF-8 meant them.
std::wstring Wide(const std::string& text);
// UTF-16 to UTF-8.
std::string Utf8(const std::wstring& text);
// The name of a file or folder as the system's wide calls take it: the full
// path, with the "\\?\" form when it is too long for the plain one. A device
// ("\\.\A:") and a name that already has the long form stay as they are.
std::wstring SystemName(const std::string& path);

}  // namespace tamrix::win32
