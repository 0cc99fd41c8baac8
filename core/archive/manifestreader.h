// SPDX-License-Identifier: GPL-3.0-or-later
// The small INI reader behind the tar writer's manifest. Only the archive
// writer uses it, so it reads exactly what a manifest needs and nothing more.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamrix {

// One "[name]" section with its key=value lines, as they stand in the file.
struct ManifestSection {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Entries;

    // The value of the first line whose key matches without regard to case;
    // empty when there is none.
    std::string Value(const std::string& key) const;
};

// Reads a manifest through the platform: sections in file order (a repeated
// name is a section of its own), lines split at CR, LF or CR LF, keys and
// values with surrounding blanks (every character of code 32 or lower)
// removed, lines starting with ";" and lines outside a section ignored.
// Nothing when the file cannot be opened or read.
std::optional<std::vector<ManifestSection>> ReadManifest(const std::string& path);

// Splits manifest text into its sections; the part of ReadManifest that
// needs no file.
std::vector<ManifestSection> ParseManifest(const std::string& text);

}  // namespace tamrix
