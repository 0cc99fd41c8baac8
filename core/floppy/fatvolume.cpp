// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/fatvolume.h"

#include <algorithm>
#include <set>

#include "floppy/floppyio.h"
#include "platform/platform.h"
#include "text/parse.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// Reads a FAT12 or FAT16 volume straight from the bytes of a floppy image. LayoutOf checks the
// boot sector and derives the offsets, and the later steps rely on its checks when they index the
// image. VolumeOf then counts the free clusters and has a Reader walk the folders from the root
// down, giving a TFatVolume keyed by folder path. ReadFatFile takes both steps, looks the path up
// in those folders and follows the file's cluster chain to its bytes. A broken chain or folder met
// on the walk rejects the whole volume, not just the entry.
constexpr std::size_t kEntryBytes = 32;
constexpr unsigned char kAttrVolume = 0x08;
constexpr unsigned char kAttrFolder = 0x10;
constexpr unsigned char kAttrLongName = 0x0F;
constexpr int kDeepestFolder = 16;

// Little-endian, and without a range check: the caller makes sure that at + 1 lies inside the
// image.
std::uint32_t U16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(const std::string& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

bool PowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The geometry and the raw bytes the reader walks.
struct Layout {
    const std::string* image = nullptr;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t clusterBytes = 0;
    std::uint64_t fatOffset = 0;
    std::uint64_t fatBytes = 0;
    std::uint64_t rootOffset = 0;
    std::uint32_t rootEntries = 0;
    std::uint64_t dataOffset = 0;
    std::uint32_t clusterCount = 0;
    int fatBits = 12;

    // A FAT12 entry takes one and a half bytes, so two entries share the middle byte of three.
    // Clusters 2 and 3 lie in bytes 3 to 5: with 03 40 00 there, cluster 2 reads 0x4003 and keeps
    // the low 12 bits, 3, while cluster 3 reads 0x0040 and keeps the high 12 bits, 4. The cluster
    // must pass InFat first.
    std::uint32_t Next(std::uint32_t cluster) const {
        const std::string& b = *image;
        if (fatBits == 16) return U16(b, fatOffset + 2ull * cluster);
        const std::uint32_t pair = U16(b, fatOffset + cluster + cluster / 2);
        return cluster % 2 ? pair >> 4 : pair & 0xFFF;
    }
    // Tests the last byte that Next would read for this cluster. On FAT12, cluster 2848 ends at
    // byte 2848 + 1424 + 1 = 4273, inside a FAT of 9 sectors of 512 bytes, which has 4608.
    bool InFat(std::uint32_t cluster) const {
        const std::uint64_t lastByte = fatBits == 16 ? 2ull * cluster + 1 : cluster + cluster / 2 + 1;
        return lastByte < fatBytes;
    }
    // Data clusters are numbered from 2, so the last one is clusterCount + 1.
    bool DataCluster(std::uint32_t cluster) const { return cluster >= 2 && cluster < clusterCount + 2; }

    // The clusters of a chain in order; nothing when it runs off the
    // volume, loops or ends in a free or bad entry.
    std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t first) const {
        std::vector<std::uint32_t> chain;
        const std::uint32_t endMark = fatBits == 16 ? 0xFFF8 : 0xFF8;
        for (std::uint32_t cluster = first; cluster < endMark;) {
            // A free entry (0) and the bad-cluster mark both fall outside the data clusters, so
            // this one test catches them. A chain with more clusters than the volume has must have
            // come back on itself; without the size test a loop would never end.
            if (!DataCluster(cluster) || chain.size() > clusterCount) return std::nullopt;
            chain.push_back(cluster);
            cluster = Next(cluster);
        }
        return chain;
    }
};

// A long name's piece: 13 UCS-2 characters; anything beyond ASCII reads as
// '?', which is enough to match the program's own names.
std::string LongNamePiece(const std::string& b, std::size_t at) {
    // The characters sit in three runs, around the attribute, type and checksum bytes at 11 to 13
    // and the cluster field at 26.
    static constexpr std::size_t kOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    std::string piece;
    for (std::size_t offset : kOffsets) {
        const std::uint32_t c = U16(b, at + offset);
        // Zero ends the name and 0xFFFF pads the rest of the piece.
        if (c == 0 || c == 0xFFFF) break;
        piece += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return piece;
}

// Joins the blank-padded fields of 8 and 3 characters: "TAMRIX  " and "CFG" give "TAMRIX.CFG".
std::string ShortName(const std::string& b, std::size_t at) {
    std::string base = b.substr(at, 8), ext = b.substr(at + 8, 3);
    // A first byte of 0xE5 marks a deleted entry, so a name that really begins with that character
    // is stored with 0x05 instead.
    if (static_cast<unsigned char>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? base : base + "." + ext;
}

class Reader {
public:
    // Keeps references only, so the layout and the volume must outlive the reader.
    Reader(const Layout& layout, TFatVolume& volume) : layout_(layout), volume_(volume) {}

    // Reads the folder stored at these byte ranges and every folder below it.
    bool ReadFolder(const std::string& key, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                    bool fixed, int depth) {
        // The root is depth 0, so folders down to depth 16 are read and a deeper one rejects the
        // volume.
        if (depth > kDeepestFolder) return false;
        TFatFolder folder;
        folder.FixedSize = fixed;
        std::vector<std::pair<std::string, std::uint32_t>> subfolders;
        bool ended = false;
        std::string longName;
        for (const auto& [offset, length] : ranges) {
            // An image cut short inside a folder fails here, before any of the range's bytes are
            // read.
            if (offset + length > layout_.image->size()) return false;
            for (std::uint64_t at = offset; at + kEntryBytes <= offset + length; at += kEntryBytes) {
                const std::string& b = *layout_.image;
                const auto first = static_cast<unsigned char>(b[at]);
                // 0xE5 frees a single slot, but 0x00 ends the folder: the slots after it count as
                // free whatever bytes they hold. A free slot also breaks off a long name that was
                // being gathered.
                if (ended || first == 0x00 || first == 0xE5) {
                    ended = ended || first == 0x00;
                    ++folder.FreeSlots;
                    longName.clear();
                    continue;
                }
                const auto attributes = static_cast<unsigned char>(b[at + 11]);
                // This test has to come before the one for kAttrVolume, because the long-name
                // attributes include that bit.
                if ((attributes & 0x3F) == kAttrLongName) {
                    // The pieces come last first, each before the one it follows.
                    longName = LongNamePiece(b, at) + ((first & 0x40) ? "" : longName);
                    continue;
                }
                TFatEntry entry;
                entry.ShortName = ShortName(b, at);
                entry.LongName = longName;
                longName.clear();
                // Volume labels and the two dot entries take up a slot, so they are not counted as
                // free, but they are not listed either.
                if ((attributes & kAttrVolume) || entry.ShortName == "." || entry.ShortName == "..") continue;
                entry.Folder = (attributes & kAttrFolder) != 0;
                entry.Size = entry.Folder ? 0 : U32(b, at + 28);
                const std::uint32_t start = U16(b, at + 26);
                entry.FirstCluster = start;
                // An empty file has no first cluster and so no chain to follow.
                if (start != 0) {
                    const auto chain = layout_.Chain(start);
                    if (!chain) return false;
                    entry.Clusters = static_cast<std::uint32_t>(chain->size());
                    if (entry.Folder) subfolders.emplace_back(entry.ShortName, start);
                }
                folder.Entries.push_back(std::move(entry));
            }
        }
        // The folder is stored before its subfolders are read, and their keys extend this one with
        // a backslash and the short name.
        volume_.Folders[key] = std::move(folder);
        for (const auto& [name, start] : subfolders) {
            // Two entries that lead to the same first cluster would make the walk repeat or
            // circle, so the second one rejects the volume.
            if (!visited_.insert(start).second) return false;
            std::vector<std::pair<std::uint64_t, std::uint64_t>> clusterRanges;
            const auto chain = layout_.Chain(start);  // read whole above
            for (std::uint32_t cluster : *chain)
                clusterRanges.emplace_back(layout_.dataOffset + std::uint64_t(cluster - 2) * layout_.clusterBytes,
                                           layout_.clusterBytes);
            std::string child = key.empty() ? std::string() : key + "\\";
            child += name;
            if (!ReadFolder(child, clusterRanges, false, depth + 1)) return false;
        }
        return true;
    }

private:
    const Layout& layout_;
    TFatVolume& volume_;
    std::set<std::uint32_t> visited_;
};

// The geometry of the image's volume; nothing when its boot sector makes no sense.
std::optional<Layout> LayoutOf(const std::string& b, std::uint32_t& sectorsPerCluster) {
    if (b.size() < 512) return std::nullopt;
    Layout layout;
    layout.image = &b;
    layout.bytesPerSector = U16(b, 11);
    sectorsPerCluster = static_cast<unsigned char>(b[13]);
    const std::uint32_t reserved = U16(b, 14);
    const std::uint32_t fats = static_cast<unsigned char>(b[16]);
    layout.rootEntries = U16(b, 17);
    // The 16-bit sector count is 0 when the number is kept in the 32-bit field.
    const std::uint32_t total = U16(b, 19) != 0 ? U16(b, 19) : U32(b, 32);
    const std::uint32_t sectorsPerFat = U16(b, 22);
    if (layout.bytesPerSector < 512 || layout.bytesPerSector > 4096 || !PowerOfTwo(layout.bytesPerSector) ||
        !PowerOfTwo(sectorsPerCluster) || reserved == 0 || fats == 0 || fats > 4 || layout.rootEntries == 0 ||
        sectorsPerFat == 0)
        return std::nullopt;
    const std::uint64_t bps = layout.bytesPerSector;
    // Rounds up to whole sectors: 224 entries of 32 bytes are 7168 bytes, or 14 sectors of 512.
    const std::uint64_t rootSectors = (layout.rootEntries * kEntryBytes + bps - 1) / bps;
    const std::uint64_t metaSectors = reserved + std::uint64_t(fats) * sectorsPerFat + rootSectors;
    if (total <= metaSectors) return std::nullopt;
    layout.clusterBytes = layout.bytesPerSector * sectorsPerCluster;
    layout.fatOffset = reserved * bps;
    layout.fatBytes = sectorsPerFat * bps;
    layout.rootOffset = (reserved + std::uint64_t(fats) * sectorsPerFat) * bps;
    layout.dataOffset = metaSectors * bps;
    // For a 1.44 MB floppy with 1 reserved sector, two FATs of 9 and a root of 14, this is 2880 -
    // 33 = 2847 clusters at one sector each, hence FAT12 below.
    layout.clusterCount = static_cast<std::uint32_t>((total - metaSectors) / sectorsPerCluster);
    if (layout.clusterCount >= 65525) return std::nullopt;  // FAT32 keeps its root elsewhere
    layout.fatBits = layout.clusterCount < 4085 ? 12 : 16;
    // The first FAT must lie inside the image and reach the highest cluster number. Next has no
    // range check of its own and depends on this.
    if (layout.fatOffset + layout.fatBytes > b.size() || !layout.InFat(layout.clusterCount + 1)) return std::nullopt;
    return layout;
}

std::optional<TFatVolume> VolumeOf(const Layout& layout, std::uint32_t sectorsPerCluster) {
    TFatVolume volume;
    volume.FatBits = layout.fatBits;
    volume.BytesPerSector = layout.bytesPerSector;
    volume.SectorsPerCluster = sectorsPerCluster;
    volume.ClusterCount = layout.clusterCount;
    // A FAT entry of 0 marks a free cluster.
    for (std::uint32_t cluster = 2; cluster < layout.clusterCount + 2; ++cluster)
        if (layout.Next(cluster) == 0) ++volume.FreeClusters;
    Reader reader(layout, volume);
    // The root of FAT12/16 lies in one run before the data area instead of in a cluster chain, so
    // it goes in as a single range of fixed size.
    if (!reader.ReadFolder("", {{layout.rootOffset, std::uint64_t(layout.rootEntries) * kEntryBytes}}, true, 0))
        return std::nullopt;
    return volume;
}

}  // namespace

std::vector<std::string> FloppyPathParts(const std::string& floppyPath) {
    std::vector<std::string> parts;
    std::string part;
    // Drops the first three characters, "a:\", without looking at them; a shorter path gives no
    // parts. Doubled or trailing separators add no empty parts.
    for (char c : floppyPath.substr(floppyPath.size() >= 3 ? 3 : floppyPath.size())) {
        if (c == '\\' || c == '/') {
            if (!part.empty()) parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

bool EntryNamed(const TFatEntry& entry, const std::string& name) {
    return SameTextIgnoringCase(entry.ShortName, name) ||
           (!entry.LongName.empty() && SameTextIgnoringCase(entry.LongName, name));
}

std::optional<TFatVolume> ReadFatVolumeOf(const std::string& image) {
    std::uint32_t sectorsPerCluster = 0;
    const std::optional<Layout> layout = LayoutOf(image, sectorsPerCluster);
    if (!layout) return std::nullopt;
    return VolumeOf(*layout, sectorsPerCluster);
}

std::optional<TFatVolume> ReadFatVolume(const std::string& imageFile) {
    // No floppy is larger than kLargestImage.
    std::string b;
    if (!ReadWholeFile(imageFile, b, kLargestImage)) return std::nullopt;
    return ReadFatVolumeOf(b);
}

TFatLookup ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& bytes) {
    bytes.clear();
    std::uint32_t sectorsPerCluster = 0;
    const std::optional<Layout> layout = LayoutOf(image, sectorsPerCluster);
    const std::optional<TFatVolume> volume = layout ? VolumeOf(*layout, sectorsPerCluster) : std::nullopt;
    // The folder walk has already followed every chain it met, so a broken one anywhere on the
    // volume ends here as NoVolume.
    if (!volume) return TFatLookup::NoVolume;

    const std::vector<std::string> parts = FloppyPathParts(floppyPath);
    std::string folderKey;
    const TFatEntry* found = nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto folder = volume->Folders.find(folderKey);
        if (folder == volume->Folders.end()) return TFatLookup::NoFile;
        const bool last = i + 1 == parts.size();
        found = nullptr;
        for (const TFatEntry& entry : folder->second.Entries)
            if (entry.Folder != last && EntryNamed(entry, parts[i])) found = &entry;
        if (!found) return TFatLookup::NoFile;
        if (!folderKey.empty()) folderKey += '\\';
        // Folders is keyed by short names, so the key takes the short name even where the path
        // gave the long one.
        folderKey += found->ShortName;
    }
    if (!found) return TFatLookup::NoFile;
    // An empty file may have no first cluster, and Chain would refuse the 0.
    if (found->Size == 0) return TFatLookup::Found;
    const auto chain = layout->Chain(found->FirstCluster);
    // A chain longer than the file needs is accepted, a shorter one is not.
    if (!chain || std::uint64_t(chain->size()) * layout->clusterBytes < found->Size) return TFatLookup::Damaged;
    for (std::uint32_t cluster : *chain) {
        const std::uint64_t at = layout->dataOffset + std::uint64_t(cluster - 2) * layout->clusterBytes;
        // LayoutOf checks only that the first FAT lies in the image, so an image cut short in its
        // data area shows up here.
        if (at + layout->clusterBytes > image.size()) return TFatLookup::Damaged;
        bytes.append(image, at, layout->clusterBytes);
    }
    // Whole clusters were appended, so the tail goes: 1300 bytes in clusters of 512 come as 3
    // clusters, 1536 bytes, and are cut back to 1300.
    bytes.resize(found->Size);
    return TFatLookup::Found;
}

}  // namespace tamrix
