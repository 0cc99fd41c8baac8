// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarread.h"

#include <cstdlib>

#include "files.h"

namespace tamrix::test {
namespace {

// Walks an archive held in memory header by header, checking each header's sum before its fields
// are used, then steps over the data in whole blocks. ReadTar stops at the first zero block or
// when less than a block is left.
constexpr std::size_t kBlock = 512;

std::string Text(const std::string& block, std::size_t offset, std::size_t length) {
    const std::string field = block.substr(offset, length);
    return field.substr(0, field.find('\0'));
}

bool ChecksumHolds(const std::string& block) {
    unsigned sum = 0;
    // The checksum field counts as eight blanks, because its own digits cannot be part of their
    // sum.
    for (std::size_t i = 0; i < kBlock; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
    return std::strtoul(Text(block, 148, 8).c_str(), nullptr, 8) == sum;
}

}  // namespace

std::optional<std::vector<TarEntry>> ReadTar(const std::string& path) {
    const std::string archive = ReadAll(path);
    std::vector<TarEntry> entries;
    std::size_t at = 0;
    while (at + kBlock <= archive.size()) {
        const std::string block = archive.substr(at, kBlock);
        if (block == std::string(kBlock, '\0')) break;
        if (!ChecksumHolds(block)) return std::nullopt;
        TarEntry entry;
        entry.name = Text(block, 0, 100);
        entry.type = block[156];
        entry.link = Text(block, 157, 100);
        const std::size_t size = std::strtoull(Text(block, 124, 12).c_str(), nullptr, 8);
        at += kBlock;
        if (at + size > archive.size()) return std::nullopt;
        entry.data = archive.substr(at, size);
        // Rounds up to whole blocks: 513 bytes advance 1024, 0 bytes advance nothing.
        at += (size + kBlock - 1) / kBlock * kBlock;
        entries.push_back(std::move(entry));
    }
    // Reached when the last entry's padding is cut short.
    if (at > archive.size()) return std::nullopt;
    return entries;
}

}  // namespace tamrix::test
