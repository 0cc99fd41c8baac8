// SPDX-License-Identifier: GPL-3.0-or-later
// The entries of a gzipped tar archive, read back from the file itself so
// that a dry run shows what the floppy would carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::mkdisk {

struct TTarEntry {
    std::string Name;
    char Type = '0';  // '0' file, '2' link, '5' folder
    std::uint64_t Size = 0;
    std::string Mode;  // the octal digits of the header's mode field
};

// Nothing when the file cannot be read or is not a tar archive in gzip.
std::optional<std::vector<TTarEntry>> ListGzippedTar(const std::string& nativePath);

}  // namespace tamrix::mkdisk
