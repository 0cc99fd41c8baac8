// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/manifestreader.h"

#include <cstddef>

#include "platform/platform.h"
#include "text/parse.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// Turns INI-like text into a list of sections, each with its entries in file order. ReadManifest
// loads a file for ParseManifest, which cuts the text into lines and passes them to TakeLine. That
// either opens a section or adds an entry to the last one opened, so line order decides where an
// entry lands.
void TakeLine(const std::string& raw, std::vector<ManifestSection>& sections) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') return;
    if (line[0] == '[') {
        const std::size_t close = line.find(']');
        if (close != std::string::npos) {
            sections.push_back({Trim(line.substr(1, close - 1)), {}});
            return;
        }
    }
    const std::size_t equals = line.find('=');
    // An entry ahead of the first section header is dropped silently, as is a line without "=".
    if (equals == std::string::npos || sections.empty()) return;
    sections.back().Entries.emplace_back(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

}  // namespace

std::string ManifestSection::Value(const std::string& key) const {
    // The first of several equal keys wins. A missing key and an empty value both come back as
    // empty text.
    for (const auto& [name, value] : Entries) {
        if (SameTextIgnoringCase(name, key)) return value;
    }
    return {};
}

std::vector<ManifestSection> ParseManifest(const std::string& text) {
    std::vector<ManifestSection> sections;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        TakeLine(text.substr(start, end - start), sections);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return sections;
}

std::optional<std::vector<ManifestSection>> ReadManifest(const std::string& path) {
    std::string text;
    // Only a failed read gives nullopt; an empty file gives an empty list.
    if (!ReadWholeFile(path, text, kLargestDataFile)) return std::nullopt;
    return ParseManifest(text);
}

}  // namespace tamrix
