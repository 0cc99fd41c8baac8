/*
 * Both routines work on positions within the text and copy only the piece they return.
 */
#include "parse.h"

namespace tamrix {

std::string GetField(char delimiter, const std::string& text, int n) {
    if (n <= 0) return {};
    std::size_t start = 0;
    for (int seen = 0; seen < n - 1; ++seen) {
        const auto at = text.find(delimiter, start);
        if (at == std::string::npos) return {};
        start = at + 1;
    }
    const auto end = text.find(delimiter, start);
    // After a trailing delimiter start equals the text's size, which substr accepts, giving an
    // empty field.
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string StripQuotes(const std::string& text) {
    auto isControlOrBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isControlOrBlank(text[first])) ++first;
    while (last > first && isControlOrBlank(text[last - 1])) --last;
    // A lone quote must stop here: it would count as both leading and trailing, and last would
    // fall below first.
    if (last - first < 2) return text.substr(first, last - first);
    if (text[first] == '"') ++first;
    if (text[last - 1] == '"') --last;
    return text.substr(first, last - first);
}

}  // namespace tamrix
