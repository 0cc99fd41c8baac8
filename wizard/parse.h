// The two text routines that cut a catalogue line into fields.
#pragma once

#include <string>

namespace tamrix {

// The n-th field (counted from 1) of text, fields being separated by the
// delimiter. Empty for n below 1 or past the last field. No trimming and no
// quote handling: a delimiter inside quotes still ends the field.
std::string GetField(char delimiter, const std::string& text, int n);

// The text trimmed of every character of code 32 or lower at both ends, then
// one leading and one trailing double quote removed where present. A text
// of one character is returned as it is; inner quotes stay.
std::string StripQuotes(const std::string& text);

}  // namespace tamrix
