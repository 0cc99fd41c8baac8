// SPDX-License-Identifier: GPL-3.0-or-later
// The small text routines the program shares: cutting a catalogue line into
// fields, trimming, and ASCII-only case rules (texts are bytes of the user's
// code page, so no other letter changes).
#pragma once

#include <string>
#include <string_view>

namespace tamrix {

// The n-th field (counted from 1) of text, fields being separated by the
// delimiter. Empty for n below 1 or past the last field. No trimming and no
// quote handling: a delimiter inside quotes still ends the field.
std::string GetField(char delimiter, const std::string& text, int n);

// The text trimmed of every character of code 32 or lower at both ends, then
// one leading and one trailing double quote removed where present. A text
// of one character is returned as it is; inner quotes stay.
std::string StripQuotes(const std::string& text);

// Every byte of code 32 or lower removed from both ends.
std::string Trim(std::string_view text);

// A to Z become a to z; every other byte stays.
std::string LowerCase(std::string_view text);
// a to z become A to Z; every other byte stays.
std::string UpperCase(std::string_view text);

// The two texts are equal when A to Z are taken as a to z.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tamrix
