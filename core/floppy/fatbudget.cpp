// SPDX-License-Identifier: GPL-3.0-or-later
// The space files take on a FAT volume, counted as the file system
// allocates it; declared in fatvolume.h.
#include <cstring>

#include "floppy/fatvolume.h"
#include "text/parse.h"

namespace tamrix {
namespace {

// Simulates copying a list of files onto a FAT volume and adds up the clusters this takes, without
// touching an image. FloppyBudget hands the files in order to one Budget, which works on its own
// copy of the volume's folders, so each file meets the entries, folders and free slots left by
// those before it. Add walks a path down to its folder, then replaces an entry or takes slots for
// a new one. Result turns the running totals into bytes and a verdict.
constexpr std::size_t kEntryBytes = 32;

bool OneCase(const std::string& part) {
    bool lower = false, upper = false;
    for (char c : part) {
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
    }
    return !(lower && upper);
}

// A name that an 8.3 entry holds alone (each part in one case, which the
// entry's case bits keep); any other takes long-name entries as well, one
// for every 13 characters.
std::uint32_t EntrySlots(const std::string& name) {
    // "tamrix.cfg" needs one slot. "Tamrix.cfg" mixes case in its base, so it needs (10 + 12) / 13
    // + 1 = 2: one long-name piece and the short entry.
    const std::size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    bool shortForm = !base.empty() && base.size() <= 8 && ext.size() <= 3 && ext.find('.') == std::string::npos &&
                     OneCase(base) && OneCase(ext) && (dot == std::string::npos || !ext.empty());
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           std::strchr("!#$%&'()-@^_`{}~.", c) != nullptr;
        // strchr also finds the terminating zero of its list, so '\0' has to be ruled out
        // separately.
        shortForm = shortForm && c != '\0' && plain;
    }
    if (shortForm) return 1;
    return static_cast<std::uint32_t>((name.size() + 12) / 13 + 1);
}

// Rounds up: with 512-byte clusters, 513 bytes take 2 and an empty file takes none.
std::uint64_t ClustersFor(std::uint64_t bytes, std::uint32_t clusterBytes) {
    return (bytes + clusterBytes - 1) / clusterBytes;
}

// The pointer goes stale as soon as an entry is added to the folder.
TFatEntry* Find(TFatFolder& folder, const std::string& name) {
    for (TFatEntry& entry : folder.Entries)
        if (EntryNamed(entry, name)) return &entry;
    return nullptr;
}

// Counts the volume as the copies change it, one file after the other.
class Budget {
public:
    explicit Budget(const TFatVolume& volume) : folders_(volume.Folders), clusterBytes_(volume.ClusterBytes()) {}

    void Add(const TFloppyFile& file) {
        const std::vector<std::string> parts = FloppyPathParts(file.FloppyPath);
        if (parts.empty()) return;
        std::string key;
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) key = EnterFolder(key, parts[i]);
        TFatFolder& folder = folders_[key];
        const std::uint64_t clusters = ClustersFor(file.Size, clusterBytes_);
        // A replaced file keeps its directory slots. Its old clusters go to freed_ instead of
        // being taken off needed_, because Result counts them as free space.
        if (TFatEntry* existing = Find(folder, parts.back()); existing && !existing->Folder) {
            freed_ += existing->Clusters;
            existing->Clusters = static_cast<std::uint32_t>(clusters);
        } else {
            TakeSlots(folder, EntrySlots(parts.back()));
            TFatEntry entry;
            // The name is kept whole here even when it is a long one; that is enough for Find to
            // recognise a later copy of the same file.
            entry.ShortName = parts.back();
            entry.Clusters = static_cast<std::uint32_t>(clusters);
            folder.Entries.push_back(entry);
        }
        needed_ += clusters;
    }

    TFloppyBudget Result(std::uint32_t freeClusters) const {
        TFloppyBudget budget;
        budget.NeededBytes = needed_ * clusterBytes_;
        budget.FreeBytes = (freeClusters + freed_) * clusterBytes_;
        // Only the display figures are rounded; Fits compares the exact bytes.
        budget.NeededKB = (budget.NeededBytes + 1023) / 1024;
        budget.FreeKB = budget.FreeBytes / 1024;
        budget.RootFolderFull = rootFull_;
        budget.Fits = !rootFull_ && budget.NeededBytes <= budget.FreeBytes;
        return budget;
    }

private:
    // The key of folder `name` inside `parent`, made (with its entry and
    // first cluster counted) when the volume lacks it.
    std::string EnterFolder(const std::string& parent, const std::string& name) {
        TFatFolder& folder = folders_[parent];
        const TFatEntry* existing = Find(folder, name);
        // The key is built from the short name, as the volume's folder keys are, because `name`
        // may have matched the long one.
        if (existing && existing->Folder)
            return parent.empty() ? UpperCase(existing->ShortName) : parent + "\\" + UpperCase(existing->ShortName);
        TakeSlots(folder, EntrySlots(name));
        TFatEntry entry;
        entry.ShortName = UpperCase(name);
        entry.Folder = true;
        entry.Clusters = 1;
        folder.Entries.push_back(entry);
        needed_ += 1;
        std::string key = parent.empty() ? UpperCase(name) : parent + "\\" + UpperCase(name);
        TFatFolder made;
        // A 512-byte cluster gives 512 / 32 - 2 = 14 free slots.
        made.FreeSlots = static_cast<std::uint32_t>(clusterBytes_ / kEntryBytes - 2);  // "." and ".."
        folders_[key] = made;
        return key;
    }

    // Uses up free slots first and grows the folder by whole clusters for the rest. A fixed-size
    // folder can't grow, so it only sets rootFull_, which makes Fits false whatever space is left.
    void TakeSlots(TFatFolder& folder, std::uint32_t slots) {
        if (folder.FreeSlots >= slots) {
            folder.FreeSlots -= slots;
            return;
        }
        if (folder.FixedSize) {
            rootFull_ = true;
            return;
        }
        // With 1 slot free, 3 wanted and 512-byte clusters, the missing 64 bytes cost one cluster,
        // and 1 + 16 - 3 = 14 slots stay free.
        const std::uint64_t grow = ClustersFor((slots - folder.FreeSlots) * kEntryBytes, clusterBytes_);
        needed_ += grow;
        folder.FreeSlots = static_cast<std::uint32_t>(folder.FreeSlots + grow * clusterBytes_ / kEntryBytes - slots);
    }

    std::map<std::string, TFatFolder> folders_;
    std::uint64_t clusterBytes_;
    std::uint64_t needed_ = 0;
    std::uint64_t freed_ = 0;
    bool rootFull_ = false;
};

}  // namespace

TFloppyBudget FloppyBudget(const TFatVolume& volume, const std::vector<TFloppyFile>& files) {
    Budget budget(volume);
    for (const TFloppyFile& file : files) budget.Add(file);
    return budget.Result(volume.FreeClusters);
}

}  // namespace tamrix
