// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/parse.h"

namespace tamrix {

// Cuts, trims and compares short texts byte by byte without asking the C locale, so bytes above
// 127 keep their value. StripQuotes trims first, so quotes are looked for only at the trimmed
// ends. Lower-casing and comparing share one letter rule, so two texts match exactly when their
// LowerCase results are equal.
std::string GetField(char delimiter, const std::string& text, int n) {
    if (n <= 0) return {};
    std::size_t start = 0;
    for (int seen = 0; seen < n - 1; ++seen) {
        const auto at = text.find(delimiter, start);
        if (at == std::string::npos) return {};
        start = at + 1;
    }
    // With "a,b,c" and n = 2, start is 2 and the next comma is at 3, giving "b".
    const auto end = text.find(delimiter, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string StripQuotes(const std::string& text) {
    std::string trimmed = Trim(text);
    // A lone quote would count as both the leading and the trailing one: first 1, last 0, and the
    // unsigned length would wrap.
    if (trimmed.size() < 2) return trimmed;
    const std::size_t first = trimmed.front() == '"' ? 1 : 0;
    const std::size_t last = trimmed.back() == '"' ? trimmed.size() - 1 : trimmed.size();
    return trimmed.substr(first, last - first);
}

namespace {
// Without the cast, a signed char such as 0xE9 would be negative and trimmed as a blank.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlankOrControl(text[first])) ++first;
    while (last > first && IsBlankOrControl(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string LowerCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = LowerAscii(c);
    return result;
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

}  // namespace tamrix
