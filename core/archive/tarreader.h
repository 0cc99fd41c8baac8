// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a driver archive back: the gzip data unpacked through the gzip
// library, and the entries of the tar archive inside, as the writer laid
// them down (GNU headers, long names in their own entries).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// More than a floppy's archive ever unpacks to; larger data is not one.
inline constexpr std::size_t kLargestUnpackedArchive = 64u << 20;

// The bytes the gzip data unpacks to; nothing when they are not gzip, are
// damaged, or unpack to more than `largest` bytes.
std::optional<std::string> Gunzip(std::string_view gzipData, std::size_t largest = kLargestUnpackedArchive);

struct TTarEntry {
    std::string Name;
    char Type = '0';   // '0' file, '2' link, '5' folder
    std::string Mode;  // the octal digits of the header's mode field
    std::uint64_t Size = 0;
    std::string Link;  // a link's target
    std::string Data;  // a file's bytes
};

// Every entry of the tar archive in order; nothing when a header's check sum
// is wrong, a field is not a number, or the data ends inside an entry. The
// end of the data ends the archive as its two zero blocks do.
std::optional<std::vector<TTarEntry>> ReadTarEntries(std::string_view archive);

// The file named `name` in a gzip-compressed tar archive; nothing when the
// archive cannot be read or holds no such file.
std::optional<std::string> TarFileOf(std::string_view gzipArchive, const std::string& name);

}  // namespace tamrix
