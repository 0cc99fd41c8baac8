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

// Parses a FAT12/16 image held in memory into a map of folders and copies single files out of it.
// LayoutOf turns the boot sector into byte offsets and checks them, VolumeOf counts the free
// clusters, and Reader then walks the folders from the root, claiming each cluster chain it meets.
// ReadWhole runs these steps in that order and resets the note that carries the reason for a
// refusal. ReadFatFile repeats the whole read for each lookup, so a file is only taken from a
// volume that passed all the checks. Layout points into the caller's image bytes, which must
// outlive it.
constexpr std::size_t kEntryBytes = 32;
constexpr unsigned char kAttrVolume = 0x08;
constexpr unsigned char kAttrFolder = 0x10;
constexpr unsigned char kAttrLongName = 0x0F;
constexpr int kDeepestFolder = 16;

// Little-endian, and without a bounds check: the caller must know that `at` + 1 lies inside the
// bytes.
std::uint32_t U16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(const std::string& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

// Zero has to be excluded by itself, since 0 & (0 - 1) is 0 as well.
bool PowerOfTwo(std::uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

// The geometry and the raw bytes the reader walks.
struct Layout {
    // Not owned; the offsets below are meaningful for these bytes only.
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

    // The FAT entry of a cluster, which names the next one in its chain. A FAT12 entry takes one
    // and a half bytes, so two neighbours share a byte: cluster 2 is the low 12 bits of the pair
    // at offset 3, cluster 3 the high 12 bits of the pair at offset 4. There is no range check
    // here; LayoutOf makes sure that the FAT covers the highest cluster number.
    std::uint32_t Next(std::uint32_t cluster) const {
        const std::string& b = *image;
        if (fatBits == 16) return U16(b, fatOffset + 2ull * cluster);
        const std::uint32_t pair = U16(b, fatOffset + cluster + cluster / 2);
        return cluster % 2 ? pair >> 4 : pair & 0xFFF;
    }
    bool InFat(std::uint32_t cluster) const {
        // The last byte Next would read: for cluster 3 on FAT12 that is 3 + 1 + 1 = 5.
        const std::uint64_t lastByte = fatBits == 16 ? 2ull * cluster + 1 : cluster + cluster / 2 + 1;
        return lastByte < fatBytes;
    }
    // Data clusters are numbered from 2, so a volume with 10 of them uses 2 to 11.
    bool DataCluster(std::uint32_t cluster) const { return cluster >= 2 && cluster < clusterCount + 2; }

    // The clusters of a chain in order; nothing when it runs off the
    // volume, loops or ends in a free or bad entry.
    std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t first) const {
        std::vector<std::uint32_t> chain;
        const std::uint32_t endMark = fatBits == 16 ? 0xFFF8 : 0xFF8;
        for (std::uint32_t cluster = first; cluster < endMark;) {
            // One test covers free and bad entries: a free one is 0, below 2, and the bad marks
            // 0xFF7 and 0xFFF7 lie above the highest cluster number either FAT width allows here.
            // A chain longer than the volume has clusters must be looping.
            if (!DataCluster(cluster) || chain.size() > clusterCount) return std::nullopt;
            chain.push_back(cluster);
            cluster = Next(cluster);
        }
        return chain;
    }
};

// A long name is stored as pieces of 13 UCS-2 characters in entries before
// its short entry, the last piece first. Readers take it only when the
// pieces count down to 1 without a gap and carry the checksum of the short
// name that follows; otherwise the entry has its short name alone.
constexpr std::size_t kPieceUnits = 13;
// 20 pieces of 13 make 260 units, the fewest pieces that hold 255.
constexpr unsigned kLongestName = 20;  // pieces: 255 characters

void PieceUnits(const std::string& b, std::size_t at, std::vector<std::uint16_t>& units) {
    // The units lie in runs of 5, 6 and 2, around the attribute byte at 11, the checksum at 13 and
    // the cluster field at 26.
    static constexpr std::size_t kOffsets[kPieceUnits] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (std::size_t offset : kOffsets) units.push_back(static_cast<std::uint16_t>(U16(b, at + offset)));
}

// Rotates the sum right by one bit before adding each byte, wrapping at 8 bits. It runs over the
// 11 raw bytes of the entry, padding spaces included, so the trimmed result of ShortName can't be
// used for it.
unsigned char ShortNameChecksum(const std::string& b, std::size_t at) {
    unsigned char sum = 0;
    for (std::size_t i = 0; i < 11; ++i)
        sum = static_cast<unsigned char>(((sum & 1) << 7) + (sum >> 1) + static_cast<unsigned char>(b[at + i]));
    return sum;
}

// The limits are the largest values that fit 1, 2 and 3 bytes. U+00E9 takes two: 0xC0 | 3 and 0x80
// | 0x29, which gives C3 A9.
void AppendUtf8(std::string& text, std::uint32_t c) {
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The UCS-2 (UTF-16) units of a long name, up to its end mark, as UTF-8; a
// lone surrogate reads as U+FFFD.
std::string Utf8Of(const std::vector<std::uint16_t>& units) {
    std::string text;
    // A name that fills its last piece exactly has no end mark, so the unit count ends the loop
    // too.
    for (std::size_t i = 0; i < units.size() && units[i] != 0; ++i) {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            AppendUtf8(text, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            AppendUtf8(text, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
        }
    }
    return text;
}

// The long-name pieces seen so far in a folder.
class LongNameParts {
public:
    // Takes one long-name entry. The low five bits of its first byte are the piece number, and
    // 0x40 marks the piece that is stored first. A three-piece name arrives as 0x43, 0x02, 0x01,
    // which takes next_ from 3 down to 0.
    void Piece(const std::string& b, std::size_t at) {
        const auto order = static_cast<unsigned char>(b[at]);
        const unsigned number = order & 0x1F;
        const auto checksum = static_cast<unsigned char>(b[at + 13]);
        if (order & 0x40) {
            pieces_.clear();
            valid_ = number >= 1 && number <= kLongestName;
            next_ = number;
            checksum_ = checksum;
        } else if (!valid_ || number != next_ || checksum != checksum_) {
            // Once the sequence breaks, later pieces are ignored until one with 0x40 starts a new
            // name.
            valid_ = false;
        }
        if (!valid_) return;
        pieces_.emplace_back();
        PieceUnits(b, at, pieces_.back());
        --next_;
    }
    // The long name of the short entry at `at`, "" when the pieces do not belong to it; starts afresh.
    std::string Take(const std::string& b, std::size_t at) {
        std::string name;
        // next_ is 0 only when piece 1 came directly before the short entry. The checksum ties the
        // pieces to this entry and not to one that stood here earlier.
        if (valid_ && next_ == 0 && !pieces_.empty() && checksum_ == ShortNameChecksum(b, at)) {
            std::vector<std::uint16_t> units;
            // The pieces were stored last first, so they are joined backwards.
            for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece)
                units.insert(units.end(), piece->begin(), piece->end());
            name = Utf8Of(units);
        }
        // Cleared even when the pieces didn't match, so that they can't attach to a later entry.
        Clear();
        return name;
    }
    void Clear() {
        pieces_.clear();
        valid_ = false;
    }

private:
    std::vector<std::vector<std::uint16_t>> pieces_;
    bool valid_ = false;
    unsigned next_ = 0;
    unsigned char checksum_ = 0;
};

std::string ShortName(const std::string& b, std::size_t at) {
    std::string base = b.substr(at, 8), ext = b.substr(at + 8, 3);
    // A first byte of 0xE5 marks a deleted entry, so a name that really begins with that byte is
    // stored with 0x05 in its place.
    if (static_cast<unsigned char>(base[0]) == 0x05) base[0] = static_cast<char>(0xE5);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    while (!ext.empty() && ext.back() == ' ') ext.pop_back();
    return ext.empty() ? base : base + "." + ext;
}

// A name as every reader compares it: ASCII letters in one case.
std::string NameKey(const std::string& name) { return UpperCase(name); }

// Walks the folder tree and fills volume_.Folders. One claimed_ table, indexed directly by cluster
// number, serves the whole walk, so a cluster shared between distant folders is noticed as well.
// When ReadFolder returns false the volume is refused, note_ holds the reason, and the partly
// filled volume must be dropped.
class Reader {
public:
    Reader(const Layout& layout, TFatVolume& volume, TFatReadNote& note)
        : layout_(layout), volume_(volume), note_(note), claimed_(layout.clusterCount + 2, false) {}

    // Reads the folder stored at these byte ranges and every folder below it.
    bool ReadFolder(const std::string& key, const std::vector<std::pair<std::uint64_t, std::uint64_t>>& ranges,
                    bool fixed, int depth) {
        // The root is depth 0, so 16 levels below it are accepted and the 17th is refused. This
        // bounds the recursion.
        if (depth > kDeepestFolder) return Refuse("folders nest deeper than " + std::to_string(kDeepestFolder));
        TFatFolder folder;
        folder.FixedSize = fixed;
        std::vector<std::pair<std::string, std::vector<std::uint32_t>>> subfolders;
        // Every name of the folder's entries, so two entries of one name are found at once.
        std::set<std::string> names;
        bool ended = false;
        LongNameParts longName;
        const std::string& b = *layout_.image;
        for (const auto& [offset, length] : ranges) {
            // Checked once per range, so the reads inside its entries need no bounds checks of
            // their own.
            if (offset + length > b.size()) return Refuse("a folder lies beyond the end of the image");
            for (std::uint64_t at = offset; at + kEntryBytes <= offset + length; at += kEntryBytes) {
                ++note_.Steps;
                const auto first = static_cast<unsigned char>(b[at]);
                // Deleted entries and everything from the end mark on count as free slots. Either
                // one also breaks a long name in progress, since its pieces must directly precede
                // their short entry.
                if (ended || first == 0x00 || first == 0xE5) {
                    // Some readers stop at the end mark and others read on: nothing may stand behind it.
                    if (ended && first != 0x00 && first != 0xE5)
                        return Refuse("the folder " + Shown(key) + " has entries behind its end mark");
                    ended = ended || first == 0x00;
                    ++folder.FreeSlots;
                    longName.Clear();
                    continue;
                }
                const auto attributes = static_cast<unsigned char>(b[at + 11]);
                // Tested before the volume label, because the long-name attribute 0x0F contains
                // the label bit 0x08 and the pieces would otherwise be skipped as labels.
                if ((attributes & 0x3F) == kAttrLongName) {
                    longName.Piece(b, static_cast<std::size_t>(at));
                    continue;
                }
                TFatEntry entry;
                entry.ShortName = ShortName(b, static_cast<std::size_t>(at));
                // Taken before the labels and dot entries are skipped, so pieces in front of those
                // are used up too.
                entry.LongName = longName.Take(b, static_cast<std::size_t>(at));
                // "." and ".." point at clusters that belong to this folder and its parent.
                // Claiming them again would refuse any volume with a subfolder.
                if ((attributes & kAttrVolume) || entry.ShortName == "." || entry.ShortName == "..") continue;
                const std::string shortKey = NameKey(entry.ShortName);
                const std::string longKey = NameKey(entry.LongName);
                // Short and long names share one set, so the long name of one entry may not equal
                // the short name of another. An entry whose two names are the same is inserted
                // once, or it would clash with itself.
                for (const std::string* name : {&shortKey, &longKey}) {
                    if (name->empty() || (name == &longKey && longKey == shortKey)) continue;
                    if (!names.insert(*name).second)
                        return Refuse("the folder " + Shown(key) + " holds two entries named " + *name);
                }
                entry.Folder = (attributes & kAttrFolder) != 0;
                entry.Size = entry.Folder ? 0 : U32(b, static_cast<std::size_t>(at) + 28);
                // FAT12/16 cluster numbers fit in these 16 bits.
                const std::uint32_t start = U16(b, static_cast<std::size_t>(at) + 26);
                entry.FirstCluster = start;
                // Start cluster 0 means nothing is allocated, as for an empty file, so there is no
                // chain to claim.
                if (start != 0) {
                    std::optional<std::vector<std::uint32_t>> chain = Claim(start);
                    if (!chain) return false;
                    entry.Clusters = static_cast<std::uint32_t>(chain->size());
                    if (entry.Folder) subfolders.emplace_back(entry.ShortName, std::move(*chain));
                }
                folder.Entries.push_back(std::move(entry));
            }
        }
        volume_.Folders[key] = std::move(folder);
        // Subfolders are read only after this folder is complete and stored. Their chains were
        // already claimed above, so a folder that leads back to one of its ancestors has been
        // refused before the walk gets here.
        for (const auto& [name, chain] : subfolders) {
            std::vector<std::pair<std::uint64_t, std::uint64_t>> clusterRanges;
            // Each cluster becomes its own range, since a chain need not be contiguous. The first
            // data cluster is number 2, hence the - 2.
            for (std::uint32_t cluster : chain)
                clusterRanges.emplace_back(layout_.dataOffset + std::uint64_t(cluster - 2) * layout_.clusterBytes,
                                           layout_.clusterBytes);
            std::string child = key.empty() ? std::string() : key + "\\";
            child += name;
            if (!ReadFolder(child, clusterRanges, false, depth + 1)) return false;
        }
        return true;
    }

private:
    static std::string Shown(const std::string& key) { return key.empty() ? std::string("\\") : key; }

    bool Refuse(std::string fault) {
        note_.Fault = std::move(fault);
        return false;
    }

    // The clusters of a chain that starts at `first`, each taken for it: a
    // cluster met a second time (a loop, or a chain that runs into another)
    // refuses the volume, so no cluster is ever followed twice.
    std::optional<std::vector<std::uint32_t>> Claim(std::uint32_t first) {
        std::vector<std::uint32_t> chain;
        const std::uint32_t endMark = layout_.fatBits == 16 ? 0xFFF8 : 0xFF8;
        for (std::uint32_t cluster = first; cluster < endMark;) {
            ++note_.Steps;
            // Has to come before the claimed_ lookup, which would otherwise be indexed out of
            // range.
            if (!layout_.DataCluster(cluster)) {
                Refuse("a chain of clusters runs off the volume");
                return std::nullopt;
            }
            if (claimed_[cluster]) {
                Refuse("cluster " + std::to_string(cluster) + " belongs to two files or folders");
                return std::nullopt;
            }
            claimed_[cluster] = true;
            chain.push_back(cluster);
            cluster = layout_.Next(cluster);
        }
        return chain;
    }

    const Layout& layout_;
    TFatVolume& volume_;
    TFatReadNote& note_;
    std::vector<bool> claimed_;
};

// The geometry of the image's volume; nothing when its boot sector makes no sense.
std::optional<Layout> LayoutOf(const std::string& b, std::uint32_t& sectorsPerCluster, std::uint32_t& totalSectors,
                               TFatReadNote& note) {
    // The boot sector fields read below all lie within the first 512 bytes.
    if (b.size() < 512) return std::nullopt;
    Layout layout;
    layout.image = &b;
    layout.bytesPerSector = U16(b, 11);
    sectorsPerCluster = static_cast<unsigned char>(b[13]);
    const std::uint32_t reserved = U16(b, 14);
    const std::uint32_t fats = static_cast<unsigned char>(b[16]);
    layout.rootEntries = U16(b, 17);
    // The 16-bit sector count is 0 when the volume uses the 32-bit one.
    const std::uint32_t total = U16(b, 19) != 0 ? U16(b, 19) : U32(b, 32);
    totalSectors = total;
    const std::uint32_t sectorsPerFat = U16(b, 22);
    // Besides ruling out nonsense, this keeps the divisors below from being zero. Such images are
    // refused with an empty Fault, as holding no FAT volume.
    if (layout.bytesPerSector < 512 || layout.bytesPerSector > 4096 || !PowerOfTwo(layout.bytesPerSector) ||
        !PowerOfTwo(sectorsPerCluster) || reserved == 0 || fats == 0 || fats > 4 || layout.rootEntries == 0 ||
        sectorsPerFat == 0)
        return std::nullopt;
    const std::uint64_t bps = layout.bytesPerSector;
    const std::uint64_t rootSectors = (layout.rootEntries * kEntryBytes + bps - 1) / bps;
    // For a 1.44 MB floppy with 1 reserved sector, 2 FATs of 9 sectors and 224 root entries this
    // is 1 + 18 + 14 = 33, so the data begins at byte 16896 and 2880 - 33 = 2847 clusters remain.
    const std::uint64_t metaSectors = reserved + std::uint64_t(fats) * sectorsPerFat + rootSectors;
    // Without this, the subtraction that gives the cluster count could wrap around.
    if (total <= metaSectors) return std::nullopt;
    // A volume larger than its image has sectors no one can read: its tail would be whatever the disk held before.
    if (std::uint64_t(total) * bps > b.size()) {
        note.Fault = "the volume claims " + std::to_string(std::uint64_t(total) * bps) + " bytes, the image holds " +
                     std::to_string(b.size());
        return std::nullopt;
    }
    layout.clusterBytes = layout.bytesPerSector * sectorsPerCluster;
    layout.fatOffset = reserved * bps;
    layout.fatBytes = sectorsPerFat * bps;
    layout.rootOffset = (reserved + std::uint64_t(fats) * sectorsPerFat) * bps;
    layout.dataOffset = metaSectors * bps;
    layout.clusterCount = static_cast<std::uint32_t>((total - metaSectors) / sectorsPerCluster);
    if (layout.clusterCount >= 65525) return std::nullopt;  // FAT32 keeps its root elsewhere
    // The cluster count alone decides the width of the FAT entries: 2847 clusters mean FAT12.
    layout.fatBits = layout.clusterCount < 4085 ? 12 : 16;
    // Tests the highest cluster number, clusterCount + 1. If its entry lies in the FAT, so do
    // those of all lower clusters, and Next can skip the check.
    if (layout.fatOffset + layout.fatBytes > b.size() || !layout.InFat(layout.clusterCount + 1)) return std::nullopt;
    return layout;
}

std::optional<TFatVolume> VolumeOf(const Layout& layout, std::uint32_t sectorsPerCluster, std::uint32_t totalSectors,
                                   TFatReadNote& note) {
    TFatVolume volume;
    volume.FatBits = layout.fatBits;
    volume.BytesPerSector = layout.bytesPerSector;
    volume.TotalSectors = totalSectors;
    volume.SectorsPerCluster = sectorsPerCluster;
    volume.ClusterCount = layout.clusterCount;
    // A FAT entry of 0 marks a free cluster; bad clusters are not counted as free.
    for (std::uint32_t cluster = 2; cluster < layout.clusterCount + 2; ++cluster)
        if (layout.Next(cluster) == 0) ++volume.FreeClusters;
    note.Steps += layout.clusterCount;
    Reader reader(layout, volume, note);
    // The root is a single byte range in front of the data area, without a cluster chain, which is
    // why it is passed as fixed in size.
    if (!reader.ReadFolder("", {{layout.rootOffset, std::uint64_t(layout.rootEntries) * kEntryBytes}}, true, 0))
        return std::nullopt;
    return volume;
}

// The volume and its layout, read once for a lookup.
struct ReadVolume {
    // Holds a pointer to the image given to ReadWhole, so this must not be kept longer than that
    // image.
    Layout layout;
    TFatVolume volume;
};

std::optional<ReadVolume> ReadWhole(const std::string& image, TFatReadNote& note) {
    // Clears what an earlier read left in the note, so its Fault and Steps describe this read
    // alone.
    note = TFatReadNote{};
    std::uint32_t sectorsPerCluster = 0, totalSectors = 0;
    const std::optional<Layout> layout = LayoutOf(image, sectorsPerCluster, totalSectors, note);
    if (!layout) return std::nullopt;
    std::optional<TFatVolume> volume = VolumeOf(*layout, sectorsPerCluster, totalSectors, note);
    if (!volume) return std::nullopt;
    return ReadVolume{*layout, std::move(*volume)};
}

}  // namespace

std::vector<std::string> FloppyPathParts(const std::string& floppyPath) {
    std::vector<std::string> parts;
    std::string part;
    // Drops the first three characters, the "a:\" of the path, without looking at them; a shorter
    // path has no parts. Repeated or trailing separators add no empty parts.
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

// The check for an empty long name keeps an empty `name` from matching every entry that has none.
bool EntryNamed(const TFatEntry& entry, const std::string& name) {
    return SameTextIgnoringCase(entry.ShortName, name) ||
           (!entry.LongName.empty() && SameTextIgnoringCase(entry.LongName, name));
}

std::optional<TFatVolume> ReadFatVolumeOf(const std::string& image) {
    TFatReadNote note;
    return ReadFatVolumeOf(image, note);
}

std::optional<TFatVolume> ReadFatVolumeOf(const std::string& image, TFatReadNote& note) {
    std::optional<ReadVolume> read = ReadWhole(image, note);
    if (!read) return std::nullopt;
    // The layout is dropped here; the volume owns its data and doesn't refer to the image.
    return std::move(read->volume);
}

std::optional<TFatVolume> ReadFatVolume(const std::string& imageFile) {
    // No floppy is larger than kLargestImage.
    std::string b;
    // The caller can't tell a failed read from a refused volume: both give nothing.
    if (!ReadWholeFile(imageFile, b, kLargestImage)) return std::nullopt;
    return ReadFatVolumeOf(b);
}

TFatLookup ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& bytes) {
    TFatReadNote note;
    return ReadFatFile(image, floppyPath, bytes, note);
}

TFatLookup ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& bytes,
                       TFatReadNote& note) {
    // Emptied before anything can fail, so the content of an earlier lookup never survives.
    bytes.clear();
    const std::optional<ReadVolume> read = ReadWhole(image, note);
    if (!read) return TFatLookup::NoVolume;
    const Layout& layout = read->layout;
    const TFatVolume& volume = read->volume;

    const std::vector<std::string> parts = FloppyPathParts(floppyPath);
    std::string folderKey;
    const TFatEntry* found = nullptr;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const auto folder = volume.Folders.find(folderKey);
        if (folder == volume.Folders.end()) return TFatLookup::NoFile;
        const bool last = i + 1 == parts.size();
        // A folder holds each name once (the read refuses it otherwise): the first match is the only one.
        found = nullptr;
        for (const TFatEntry& entry : folder->second.Entries) {
            if (EntryNamed(entry, parts[i])) {
                found = &entry;
                break;
            }
        }
        // The last part must be a file and each part before it a folder; the one comparison
        // rejects both mismatches.
        if (!found || found->Folder == last) return TFatLookup::NoFile;
        if (!folderKey.empty()) folderKey += '\\';
        // Folders is keyed by short names, so a part that matched a long name still leads to the
        // right folder.
        folderKey += found->ShortName;
    }
    // Reached with nothing found when the path has no parts, as for "a:\".
    if (!found) return TFatLookup::NoFile;
    // An empty file usually has start cluster 0, which Chain would report as broken.
    if (found->Size == 0) return TFatLookup::Found;
    const auto chain = layout.Chain(found->FirstCluster);
    // A chain may be longer than the file needs, but not shorter. The product is taken in 64 bits
    // so it can't overflow.
    if (!chain || std::uint64_t(chain->size()) * layout.clusterBytes < found->Size) return TFatLookup::Damaged;
    for (std::uint32_t cluster : *chain) {
        const std::uint64_t at = layout.dataOffset + std::uint64_t(cluster - 2) * layout.clusterBytes;
        if (at + layout.clusterBytes > image.size()) return TFatLookup::Damaged;
        bytes.append(image, at, layout.clusterBytes);
        // Only as many clusters as the file's length needs.
        if (bytes.size() >= found->Size) break;
    }
    // Cuts off the unused end of the last cluster: 700 bytes in 512-byte clusters were read as
    // 1024.
    bytes.resize(found->Size);
    return TFatLookup::Found;
}

}  // namespace tamrix
