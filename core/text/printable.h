// SPDX-License-Identifier: GPL-3.0-or-later
// Text read from a disk or a file, made safe to print on a terminal. A
// hostile disk's lines could otherwise carry escape sequences that retitle
// the window, clear the screen or move the cursor over what was printed.
#pragma once

#include <string>
#include <string_view>

namespace tamrix {

// The text with every control byte (below 0x20 except a tab, and DEL), every
// C1 control (U+0080 to U+009F) and every byte that is no part of valid
// UTF-8 written as \xNN; line breaks stay when `keepLineBreaks`.
std::string Printable(std::string_view text, bool keepLineBreaks = false);

// Whether the text is valid UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

}  // namespace tamrix
