// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppyimage.h"

#include <stdexcept>

namespace tamrix::test {
namespace {

// Builds a FAT12 floppy image in memory, byte by byte. The size asked for picks a row of the
// geometry table, and that row fixes where the two FATs, the root directory and the data area
// start. The data area gets its pattern first; the boot sector, both FATs and the folder's entries
// follow, and the folder's cluster is cleared of the pattern before its own entries go in.
struct Geometry {
    std::uint64_t size;
    unsigned sectorsPerCluster, rootEntries, sectorsPerFat, sectorsPerTrack;
    unsigned char media;
};

constexpr Geometry kGeometries[] = {
    {737280, 2, 112, 3, 9, 0xF9},
    {1474560, 1, 224, 9, 18, 0xF0},
    {2949120, 2, 240, 9, 36, 0xF0},
};

void Put16(std::string& b, std::size_t at, unsigned value) {
    b[at] = static_cast<char>(value & 0xFF);
    b[at + 1] = static_cast<char>(value >> 8);
}

}  // namespace

std::string FloppyImage(std::uint64_t size) {
    const Geometry* g = nullptr;
    for (const Geometry& each : kGeometries)
        if (each.size == size) g = &each;
    if (!g) throw std::invalid_argument("no floppy of " + std::to_string(size) + " bytes");
    std::string b(size, '\0');
    constexpr std::size_t kSector = 512;
    const std::size_t fatStart = kSector;
    const std::size_t rootStart = fatStart + 2 * g->sectorsPerFat * kSector;
    const std::size_t dataStart = rootStart + g->rootEntries * 32;
    // 7 x 512 is a multiple of 256, so the first term repeats in each sector and the sector number
    // alone tells them apart: sector 33 starts with byte 33, sector 34 with 34. Sectors 256 apart
    // look alike.
    for (std::size_t i = dataStart; i < b.size(); ++i) b[i] = static_cast<char>(i * 7 + i / kSector);
    b[0] = '\xEB';
    b[1] = '\x3C';
    b[2] = '\x90';
    b.replace(3, 8, "MSDOS5.0");
    Put16(b, 11, kSector);
    b[13] = static_cast<char>(g->sectorsPerCluster);
    Put16(b, 14, 1);  // reserved sectors
    b[16] = 2;        // FATs
    Put16(b, 17, g->rootEntries);
    Put16(b, 19, static_cast<unsigned>(size / kSector));
    b[21] = static_cast<char>(g->media);
    Put16(b, 22, g->sectorsPerFat);
    Put16(b, 24, g->sectorsPerTrack);
    Put16(b, 26, 2);  // heads
    b[510] = '\x55';
    b[511] = '\xAA';
    // The "config" folder in the first cluster, as every base image brings it.
    for (int fat = 0; fat < 2; ++fat) {
        const std::size_t at = fatStart + fat * g->sectorsPerFat * kSector;
        b[at] = static_cast<char>(g->media);
        b[at + 1] = '\xFF';
        b[at + 2] = '\xFF';
        // FAT12 entries take 12 bits, low bits first: FF 0F gives cluster 2 the value 0xFFF, the
        // end of its chain, and leaves cluster 3 free.
        b[at + 3] = '\xFF';
        b[at + 4] = '\x0F';
    }
    auto entry = [&](std::size_t at, const char* name, unsigned cluster) {
        // The name must have exactly 11 characters, padded with blanks, or the replace would
        // change the image's length.
        b.replace(at, 11, name);
        b[at + 11] = 0x10;
        Put16(b, at + 26, cluster);
    };
    entry(rootStart, "CONFIG     ", 2);
    // Pattern bytes left in this cluster would read as directory entries.
    b.replace(dataStart, g->sectorsPerCluster * kSector, std::string(g->sectorsPerCluster * kSector, '\0'));
    entry(dataStart, ".          ", 2);
    entry(dataStart + 32, "..         ", 0);
    return b;
}

}  // namespace tamrix::test
