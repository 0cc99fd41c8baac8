// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_volumelayout.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace tamrix::posix {
namespace {

// Puts the low byte first, the order in which FAT stores its numbers: the bytes 00 02 give 0x0200,
// or 512. The casts keep a byte of 0x80 or more from being sign-extended into the upper bits.
// Nothing checks the range, so callers must keep at + 1 inside the string.
std::uint32_t Little16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1]))
                                                       << 8;
}

std::uint32_t Little32(const std::string& bytes, std::size_t at) {
    return Little16(bytes, at) | Little16(bytes, at + 2) << 16;
}

constexpr std::size_t kEntry = 32;
constexpr unsigned kFolder = 0x10, kVolumeLabel = 0x08, kLongName = 0x0F;

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> FileSystemRuns(const std::string& volume) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    if (volume.size() < 512) return runs;
    const std::uint32_t sectorSize = Little16(volume, 11);
    // Added before the checks, so a volume that fails them still yields this run; 512 bytes stand
    // in for an unusable sector size.
    runs.emplace_back(0,
                      std::min<std::size_t>(volume.size(), sectorSize >= 512 && sectorSize <= 4096 ? sectorSize : 512));
    const std::uint32_t perCluster = static_cast<unsigned char>(volume[13]);
    const std::uint32_t reserved = Little16(volume, 14), fats = static_cast<unsigned char>(volume[16]);
    const std::uint32_t rootEntries = Little16(volume, 17), fatSectors = Little16(volume, 22);
    const std::uint32_t totalSectors = Little16(volume, 19) != 0 ? Little16(volume, 19) : Little32(volume, 32);
    // The divisions below rely on this: a zero sector size or cluster size would divide by zero.
    if (sectorSize < 512 || sectorSize > 4096 || (sectorSize & (sectorSize - 1)) != 0 || perCluster == 0 ||
        reserved == 0 || fats == 0 || fatSectors == 0)
        return runs;
    const std::uint64_t fatStart = std::uint64_t(reserved) * sectorSize;
    const std::uint64_t rootStart = fatStart + std::uint64_t(fats) * fatSectors * sectorSize;
    // Rounded up to whole sectors: 20 entries take 640 bytes, so with 512-byte sectors the root
    // fills 1024.
    const std::uint64_t rootBytes = (std::uint64_t(rootEntries) * kEntry + sectorSize - 1) / sectorSize * sectorSize;
    const std::uint64_t dataStart = rootStart + rootBytes;
    // The smaller of the bytes at hand and the size the volume claims. With dataStart within it,
    // the FAT and root runs are too.
    const std::uint64_t size = std::min<std::uint64_t>(volume.size(), std::uint64_t(totalSectors) * sectorSize);
    if (dataStart > size) return runs;
    const std::uint64_t fatBytes = std::uint64_t(fatSectors) * sectorSize;
    runs.emplace_back(static_cast<std::size_t>(fatStart), static_cast<std::size_t>(fatBytes));
    if (rootBytes != 0) runs.emplace_back(static_cast<std::size_t>(rootStart), static_cast<std::size_t>(rootBytes));

    const std::uint64_t clusterBytes = std::uint64_t(perCluster) * sectorSize;
    // Counts whole clusters only, so a valid cluster ends within size. With 2880 sectors, 33 of
    // them before the data and one per cluster, this gives 2847, hence FAT12.
    const auto clusters = static_cast<std::uint32_t>((size - dataStart) / clusterBytes);
    const bool fat12 = clusters < 4085;
    // FAT12 packs two entries into three bytes: cluster 4 is the low 12 bits at byte 6, cluster 5
    // the high 12 bits at byte 7. An entry past the FAT gives 0, which valid() rejects, ending the
    // chain.
    auto next = [&](std::uint32_t cluster) -> std::uint32_t {
        const std::uint64_t at = fat12 ? cluster + cluster / 2 : std::uint64_t(cluster) * 2;
        if (at + 1 >= fatBytes) return 0;
        const std::uint32_t value = Little16(volume, static_cast<std::size_t>(fatStart + at));
        return fat12 ? (cluster & 1 ? value >> 4 : value & 0xFFF) : value;
    };
    auto valid = [&](std::uint32_t cluster) { return cluster >= 2 && cluster < clusters + 2; };
    // Shared by all folders, not kept per chain, so looped or cross-linked chains still let the
    // walk end.
    std::vector<bool> seen(std::size_t(clusters) + 2, false);

    // Folders to look through, as runs of their bytes; the root first.
    std::deque<std::vector<std::pair<std::uint64_t, std::uint64_t>>> folders;
    folders.push_back({{rootStart, rootBytes}});
    while (!folders.empty()) {
        const auto folder = std::move(folders.front());
        folders.pop_front();
        bool ended = false;
        for (const auto& [start, length] : folder) {
            for (std::uint64_t at = start; !ended && at + kEntry <= start + length; at += kEntry) {
                const auto entry = static_cast<std::size_t>(at);
                const auto first = static_cast<unsigned char>(volume[entry]);
                // A zero first byte ends the whole folder, so the flag also stops the runs that
                // follow this one.
                if (first == 0) ended = true;
                const auto attributes = static_cast<unsigned char>(volume[entry + 11]);
                // The dot entries lead back to the folder itself and its parent, and 0xE5 marks a
                // deleted entry.
                if (ended || first == 0xE5 || attributes == kLongName || (attributes & kVolumeLabel) != 0 ||
                    (attributes & kFolder) == 0 || first == '.')
                    continue;
                std::vector<std::pair<std::uint64_t, std::uint64_t>> chain;
                for (std::uint32_t cluster = Little16(volume, entry + 26); valid(cluster) && !seen[cluster];
                     cluster = next(cluster)) {
                    seen[cluster] = true;
                    const std::uint64_t offset = dataStart + std::uint64_t(cluster - 2) * clusterBytes;
                    chain.emplace_back(offset, clusterBytes);
                    runs.emplace_back(static_cast<std::size_t>(offset), static_cast<std::size_t>(clusterBytes));
                }
                if (!chain.empty()) folders.push_back(std::move(chain));
            }
        }
    }
    return runs;
}

}  // namespace tamrix::posix
