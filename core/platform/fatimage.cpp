// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fatimage.h"

#include <cstddef>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace tamrix::fatimage {
namespace {

// Puts a file into a FAT12 disk image held in a string, or takes one out, without touching a
// drive. LayoutOf turns the boot sector into byte offsets, and TVolume follows the cluster table
// with them. Both public functions split the path, walk down its folders with FolderOf, find the
// 32-byte directory entry and go on to the file's clusters. Writing changes the caller's string in
// place and keeps its length, because the offsets count on it. The byte helpers take any offset
// unchecked, so callers rely on LayoutOf's checks and on IsCluster.
std::uint32_t Get16(const std::string& b, std::size_t at) {
    // FAT keeps numbers low byte first. The casts matter where char is signed: a byte 0xF0 would
    // otherwise widen to a negative number and set the high bits of the result.
    return static_cast<unsigned char>(b[at]) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8);
}
std::uint32_t Get32(const std::string& b, std::size_t at) { return Get16(b, at) | (Get16(b, at + 2) << 16); }
void Put16(std::string& b, std::size_t at, std::uint32_t value) {
    b[at] = static_cast<char>(value & 0xFF);
    b[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& b, std::size_t at, std::uint32_t value) {
    Put16(b, at, value & 0xFFFF);
    Put16(b, at + 2, value >> 16);
}

constexpr std::size_t kEntry = 32;
// Written as the last link of a chain; Chain takes any value from 0xFF8 up as the end.
constexpr std::uint32_t kEndOfChain = 0xFFF;
constexpr unsigned char kFolder = 0x10;
// Includes the volume label bit 0x08, so it is compared as a whole value and not tested as a flag.
constexpr unsigned char kLongName = 0x0F;
constexpr unsigned char kVolumeLabel = 0x08;

// The volume's layout from its boot sector, checked against the image's size.
struct TLayout {
    std::size_t SectorBytes = 0, ClusterBytes = 0;
    // FatStart is the first copy of the table; the other copies follow directly, FatBytes apart.
    std::size_t FatStart = 0, FatBytes = 0, Fats = 0;
    std::size_t RootStart = 0, RootEntries = 0, DataStart = 0;
    // Clusters in the data area. Their numbers begin at 2, so the last valid one is Clusters + 1.
    std::uint32_t Clusters = 0;
};

std::optional<TLayout> LayoutOf(const std::string& image) {
    // A 1.44 MB floppy with 1 reserved sector, 2 tables of 9 sectors and 224 root entries gives
    // FatStart 512, RootStart 512 + 2 * 4608 = 9728, DataStart 9728 + 7168 = 16896 and (1474560 -
    // 16896) / 512 = 2847 clusters.
    if (image.size() < 512) return std::nullopt;
    TLayout l;
    l.SectorBytes = Get16(image, 11);
    const std::size_t perCluster = static_cast<unsigned char>(image[13]);
    const std::size_t reserved = Get16(image, 14);
    l.Fats = static_cast<unsigned char>(image[16]);
    l.RootEntries = Get16(image, 17);
    std::size_t sectors = Get16(image, 19);
    // The 16-bit count is zero when the volume's sector count is kept in the 32-bit field.
    if (sectors == 0) sectors = Get32(image, 32);
    const std::size_t perFat = Get16(image, 22);
    // The bit test lets powers of two pass: 4 & 3 is 0, but 6 & 5 is 4.
    if ((l.SectorBytes != 512 && l.SectorBytes != 1024 && l.SectorBytes != 2048 && l.SectorBytes != 4096) ||
        perCluster == 0 || (perCluster & (perCluster - 1)) != 0 || reserved == 0 || l.Fats == 0 || perFat == 0 ||
        l.RootEntries == 0)
        return std::nullopt;
    l.ClusterBytes = perCluster * l.SectorBytes;
    l.FatStart = reserved * l.SectorBytes;
    l.FatBytes = perFat * l.SectorBytes;
    l.RootStart = l.FatStart + l.Fats * l.FatBytes;
    l.DataStart = l.RootStart + ((l.RootEntries * kEntry + l.SectorBytes - 1) / l.SectorBytes) * l.SectorBytes;
    const std::size_t total = sectors * l.SectorBytes;
    // The image may be longer than the volume but not shorter. DataStart has to lie below the end,
    // or the unsigned subtraction that follows would wrap around.
    if (total > image.size() || l.DataStart >= total) return std::nullopt;
    // A rest smaller than a cluster is dropped. The limit below keeps the highest cluster number
    // at 4085 (0xFF5), clear of the end marks from 0xFF8 on.
    l.Clusters = static_cast<std::uint32_t>((total - l.DataStart) / l.ClusterBytes);
    // FAT12 alone: what a floppy holds; its table must cover every cluster.
    if (l.Clusters == 0 || l.Clusters >= 4085 || (l.Clusters + 2) * 3 / 2 + 1 > l.FatBytes) return std::nullopt;
    return l;
}

class TVolume {
public:
    TVolume(std::string& image, const TLayout& layout) : FImage(image), FLayout(layout) {}

    std::uint32_t Next(std::uint32_t cluster) const {
        // Two 12-bit links share three bytes. Cluster 2 starts at byte 3 and is the low 12 bits of
        // the pair there; cluster 3 starts at byte 4 (9 / 2) and is the high 12 bits. Only the
        // first copy of the table is read.
        const std::size_t at = FLayout.FatStart + cluster * 3 / 2;
        const std::uint32_t pair = Get16(FImage, at);
        return (cluster & 1) ? pair >> 4 : pair & 0xFFF;
    }
    void SetNext(std::uint32_t cluster, std::uint32_t value) {
        // The copies of the table must stay equal, so the link goes into each of them.
        for (std::size_t copy = 0; copy < FLayout.Fats; ++copy) {
            const std::size_t at = FLayout.FatStart + copy * FLayout.FatBytes + cluster * 3 / 2;
            std::uint32_t pair = Get16(FImage, at);
            // Four bits of the pair belong to the neighbouring cluster's link and are kept: the
            // low four for an odd cluster, the high four for an even one.
            pair = (cluster & 1) ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF);
            Put16(FImage, at, pair);
        }
    }
    bool IsCluster(std::uint32_t cluster) const { return cluster >= 2 && cluster < FLayout.Clusters + 2; }
    std::size_t ClusterAt(std::uint32_t cluster) const {
        // Needs a number that passes IsCluster; below 2 the unsigned subtraction would wrap.
        return FLayout.DataStart + (cluster - 2) * FLayout.ClusterBytes;
    }
    // The clusters of a chain, or nothing for a chain that loops or leaves the volume.
    std::optional<std::vector<std::uint32_t>> Chain(std::uint32_t first) const {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t cluster = first; cluster < 0xFF8; cluster = Next(cluster)) {
            // A chain with more links than the volume has clusters must have met one twice. A
            // first cluster of 0, as an empty file has, is refused here too, so callers test for
            // it beforehand.
            if (!IsCluster(cluster) || chain.size() > FLayout.Clusters) return std::nullopt;
            chain.push_back(cluster);
        }
        return chain;
    }
    // The byte offsets of a folder's entries: the root's region, or a folder's clusters.
    std::optional<std::vector<std::size_t>> Entries(std::optional<std::uint32_t> folder) const {
        std::vector<std::size_t> entries;
        // No folder number means the root, which has a fixed region and no chain. The offsets come
        // in disk order, which FindEntry needs.
        if (!folder) {
            for (std::size_t i = 0; i < FLayout.RootEntries; ++i) entries.push_back(FLayout.RootStart + i * kEntry);
            return entries;
        }
        const auto chain = Chain(*folder);
        if (!chain) return std::nullopt;
        for (std::uint32_t cluster : *chain)
            for (std::size_t i = 0; i < FLayout.ClusterBytes / kEntry; ++i)
                entries.push_back(ClusterAt(cluster) + i * kEntry);
        return entries;
    }
    std::string& Image() { return FImage; }
    const std::string& Image() const { return FImage; }
    const TLayout& Layout() const { return FLayout; }

private:
    std::string& FImage;
    const TLayout& FLayout;
};

// "tamrix.cfg" as its 11 bytes "TAMRIX  CFG"; nothing for a name that is no 8.3 one.
std::optional<std::string> ShortName(const std::string& name, bool& lower) {
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    // A second dot ends up in the extension and is refused. A leading dot leaves the base empty,
    // so "." and ".." are refused as well.
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return std::nullopt;
    std::string shortName(11, ' ');
    bool anyLower = false, anyUpper = false;
    auto place = [&](const std::string& part, std::size_t at) {
        for (std::size_t i = 0; i < part.size(); ++i) {
            char c = part[i];
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            const bool allowed =
                letter || (c >= '0' && c <= '9') || std::string("_-~!#$%&'()@^`{}").find(c) != std::string::npos;
            if (!allowed) return false;
            if (c >= 'a' && c <= 'z') {
                anyLower = true;
                c = static_cast<char>(c - 'a' + 'A');
            } else if (letter) {
                anyUpper = true;
            }
            shortName[at + i] = c;
        }
        return true;
    };
    if (!place(base, 0) || !place(ext, 8)) return std::nullopt;
    // Digits and signs count for neither case. "tamrix.cfg" sets it, while "Tamrix.cfg" does not
    // and is then stored as plain uppercase.
    lower = anyLower && !anyUpper;
    return shortName;
}

std::vector<std::string> PathParts(const std::string& floppyPath) {
    std::vector<std::string> parts;
    // "a:\CONFIG\tamrix.cfg" gives "CONFIG" and "tamrix.cfg"; a path without the drive is split
    // from its start. Empty parts, as from a doubled backslash, are dropped.
    std::size_t at = floppyPath.size() > 3 && floppyPath[1] == ':' && floppyPath[2] == '\\' ? 3 : 0;
    while (at <= floppyPath.size()) {
        const std::size_t slash = floppyPath.find('\\', at);
        const std::string part = floppyPath.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (!part.empty()) parts.push_back(part);
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return parts;
}

// The entry of `name` (11 bytes) among `entries`, or nothing.
std::optional<std::size_t> FindEntry(const std::string& image, const std::vector<std::size_t>& entries,
                                     const std::string& name) {
    for (const std::size_t at : entries) {
        const unsigned char first = static_cast<unsigned char>(image[at]);
        // A zero first byte says that this entry and those after it were never used, so the search
        // ends here.
        if (first == 0x00) break;
        const unsigned char attributes = static_cast<unsigned char>(image[at + 11]);
        // Deleted entries, pieces of long names and the volume label are passed over, as their
        // bytes are not the name of a file or folder.
        if (first == 0xE5 || attributes == kLongName || (attributes & kVolumeLabel)) continue;
        if (image.compare(at, 11, name) == 0) return at;
    }
    return std::nullopt;
}

std::uint32_t FirstCluster(const std::string& image, std::size_t entry) { return Get16(image, entry + 26); }

// The time now, as a directory entry keeps it.
void Stamp(std::string& image, std::size_t entry) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // The seconds are kept in steps of two: 13:45:31 becomes 13, 45 and 15, and reads back as
    // 13:45:30.
    const std::uint32_t time = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                               (static_cast<std::uint32_t>(local.tm_min) << 5) |
                               (static_cast<std::uint32_t>(local.tm_sec) / 2);
    // The date counts years from 1980, so an earlier clock is held at 0 instead of going negative.
    const int year = local.tm_year + 1900 < 1980 ? 0 : local.tm_year + 1900 - 1980;
    const std::uint32_t date = (static_cast<std::uint32_t>(year) << 9) |
                               (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                               static_cast<std::uint32_t>(local.tm_mday);
    Put16(image, entry + 14, time);
    Put16(image, entry + 16, date);
    Put16(image, entry + 18, date);
    Put16(image, entry + 22, time);
    Put16(image, entry + 24, date);
}

// The folder that holds the last of `parts` (nothing: the root); false when one on the way is missing.
bool FolderOf(const TVolume& volume, const std::vector<std::string>& parts, std::optional<std::uint32_t>& folder) {
    const std::string& image = volume.Image();
    // Stops before the last part, which is the file itself. `folder` must come in empty, as the
    // walk starts at the root.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        bool lower = false;
        const auto name = ShortName(parts[i], lower);
        const auto entries = volume.Entries(folder);
        if (!name || !entries) return false;
        const auto entry = FindEntry(image, *entries, *name);
        if (!entry || !(static_cast<unsigned char>(image[*entry + 11]) & kFolder)) return false;
        folder = FirstCluster(image, *entry);
        if (!volume.IsCluster(*folder)) return false;
    }
    return true;
}

std::uint32_t Write(TVolume& volume, const std::string& floppyPath, const std::string& data) {
    std::string& image = volume.Image();
    const TLayout& layout = volume.Layout();
    const std::vector<std::string> parts = PathParts(floppyPath);
    if (parts.empty()) return win::ERROR_INVALID_NAME;
    std::optional<std::uint32_t> folder;
    if (!FolderOf(volume, parts, folder)) return win::ERROR_PATH_NOT_FOUND;
    bool lower = false;
    const auto name = ShortName(parts.back(), lower);
    if (!name) return win::ERROR_INVALID_NAME;
    auto entries = volume.Entries(folder);
    if (!entries) return win::ERROR_PATH_NOT_FOUND;

    // The file of the same name gives back its clusters, once the new one is sure to fit.
    std::optional<std::size_t> entry = FindEntry(image, *entries, *name);
    std::vector<std::uint32_t> old;
    if (entry) {
        if (static_cast<unsigned char>(image[*entry + 11]) & kFolder) return win::ERROR_ACCESS_DENIED;
        if (const std::uint32_t first = FirstCluster(image, *entry); first != 0) {
            const auto chain = volume.Chain(first);
            if (!chain) return win::ERROR_FILE_CORRUPT;
            old = *chain;
        }
    } else {
        // A new name takes the first unused or deleted entry; `entry` stays empty when the folder
        // has none left.
        for (const std::size_t at : *entries) {
            const unsigned char first = static_cast<unsigned char>(image[at]);
            if (first == 0x00 || first == 0xE5) {
                entry = at;
                break;
            }
        }
    }
    // Rounded up: with 512-byte clusters, 513 bytes need 2, and an empty file needs none.
    const std::size_t needed = (data.size() + layout.ClusterBytes - 1) / layout.ClusterBytes;
    // A folder that is full grows by a cluster; the root cannot.
    const bool grow = !entry;
    if (grow && !folder) return win::ERROR_DISK_FULL;
    // Nothing changes before this: a write that cannot be done leaves the image as it was.
    std::size_t freeCount = old.size();
    // The old file's clusters are still linked, so this scan does not count them a second time.
    // Counting stops once there is enough.
    for (std::uint32_t cluster = 2; cluster < layout.Clusters + 2 && freeCount < needed + (grow ? 1 : 0); ++cluster)
        if (volume.Next(cluster) == 0) ++freeCount;
    if (freeCount < needed + (grow ? 1 : 0)) return win::ERROR_DISK_FULL;
    // Freed before the search below, so that the new file can take them again and a file can be
    // replaced on a full disk.
    for (std::uint32_t cluster : old) volume.SetNext(cluster, 0);
    std::vector<std::uint32_t> free;
    for (std::uint32_t cluster = 2; cluster < layout.Clusters + 2 && free.size() < needed + (grow ? 1 : 0); ++cluster)
        if (volume.Next(cluster) == 0) free.push_back(cluster);
    if (grow) {
        // One cluster more than the data needs was collected; the last goes to the folder and the
        // rest hold the file.
        const std::uint32_t added = free.back();
        free.pop_back();
        const auto chain = volume.Chain(*folder);
        volume.SetNext(chain->back(), added);
        volume.SetNext(added, kEndOfChain);
        // Zeroed so that its entries read as never used; leftover bytes would be taken for files.
        image.replace(volume.ClusterAt(added), layout.ClusterBytes, std::string(layout.ClusterBytes, '\0'));
        entry = volume.ClusterAt(added);
    }
    for (std::size_t i = 0; i < free.size(); ++i) {
        volume.SetNext(free[i], i + 1 < free.size() ? free[i + 1] : kEndOfChain);
        const std::size_t start = i * layout.ClusterBytes;
        std::string chunk = data.substr(start, layout.ClusterBytes);
        // The last piece is filled up with zeros, which keeps the image's length and leaves
        // nothing of earlier data behind the file's end.
        chunk.resize(layout.ClusterBytes, '\0');
        image.replace(volume.ClusterAt(free[i]), layout.ClusterBytes, chunk);
    }
    std::string record(kEntry, '\0');
    record.replace(0, 11, *name);
    record[11] = 0x20;  // archive
    // Windows and Linux show an all-lowercase 8.3 name in lowercase.
    record[12] = lower ? 0x18 : 0x00;
    // The whole entry is replaced, so the time, first cluster and size have to be set after it.
    image.replace(*entry, kEntry, record);
    Stamp(image, *entry);
    Put16(image, *entry + 26, free.empty() ? 0 : free.front());
    Put32(image, *entry + 28, static_cast<std::uint32_t>(data.size()));
    return win::ERROR_SUCCESS;
}

}  // namespace

std::uint32_t WriteFatFile(std::string& image, const std::string& floppyPath, const std::string& data) {
    // Worked out anew on each call and kept here until Write returns, since TVolume holds only
    // references to it and to the image.
    const std::optional<TLayout> layout = LayoutOf(image);
    if (!layout) return win::ERROR_UNRECOGNIZED_MEDIA;
    TVolume volume(image, *layout);
    return Write(volume, floppyPath, data);
}

std::uint32_t ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& data) {
    const std::optional<TLayout> layout = LayoutOf(image);
    if (!layout) return win::ERROR_UNRECOGNIZED_MEDIA;
    // TVolume takes a string it could change, so it gets a copy. Its offsets hold for `image` too,
    // as both have the same bytes.
    std::string copy = image;
    const TVolume volume(copy, *layout);
    const std::vector<std::string> parts = PathParts(floppyPath);
    std::optional<std::uint32_t> folder;
    if (parts.empty() || !FolderOf(volume, parts, folder)) return win::ERROR_PATH_NOT_FOUND;
    bool lower = false;
    const auto name = ShortName(parts.back(), lower);
    const auto entries = volume.Entries(folder);
    if (!name || !entries) return win::ERROR_FILE_NOT_FOUND;
    const auto entry = FindEntry(image, *entries, *name);
    if (!entry || (static_cast<unsigned char>(image[*entry + 11]) & kFolder)) return win::ERROR_FILE_NOT_FOUND;
    const std::size_t size = Get32(image, *entry + 28);
    // Cleared once the file is found; the earlier failures leave the caller's string as it was.
    data.clear();
    if (const std::uint32_t first = FirstCluster(image, *entry); first != 0) {
        const auto chain = volume.Chain(first);
        if (!chain) return win::ERROR_FILE_CORRUPT;
        for (std::uint32_t cluster : *chain) data += image.substr(volume.ClusterAt(cluster), layout->ClusterBytes);
    }
    // Clusters are read whole and then cut to the recorded size: a file of 600 bytes arrives as
    // 1024 with 512-byte clusters. A chain too short for that size counts as corrupt.
    if (data.size() < size) return win::ERROR_FILE_CORRUPT;
    data.resize(size);
    return win::ERROR_SUCCESS;
}

}  // namespace tamrix::fatimage
