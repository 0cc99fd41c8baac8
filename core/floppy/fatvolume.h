// SPDX-License-Identifier: GPL-3.0-or-later
// The FAT12/FAT16 volume of a raw floppy image, read from its boot sector,
// its first FAT and its folders, and the space a set of files would take on
// it, counted the way the file system allocates it: whole clusters, and
// folders that must grow to hold new entries.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tamrix {

// One entry of a folder, as the budget needs it.
struct TFatEntry {
    std::string ShortName;  // "TAMRIX.CFG", upper case, the dot only before an extension
    std::string LongName;   // the long name when one is stored, else ""
    bool Folder = false;
    std::uint32_t Size = 0;      // bytes (0 for a folder)
    std::uint32_t Clusters = 0;  // clusters of its chain
    std::uint32_t FirstCluster = 0;
};

struct TFatFolder {
    std::vector<TFatEntry> Entries;
    std::uint32_t FreeSlots = 0;  // unused 32-byte entries in the space it has now
    bool FixedSize = false;       // the root folder of FAT12/16 never grows
};

struct TFatVolume {
    int FatBits = 12;  // 12 or 16
    std::uint32_t BytesPerSector = 512;
    std::uint32_t TotalSectors = 0;  // what the boot sector claims, which the image holds whole
    std::uint32_t SectorsPerCluster = 1;
    std::uint32_t ClusterCount = 0;  // data clusters
    std::uint32_t FreeClusters = 0;
    // Folders by path in upper case without a trailing separator: "" is the
    // root, "CONFIG" the folder a:\config.
    std::map<std::string, TFatFolder> Folders;

    std::uint32_t ClusterBytes() const { return BytesPerSector * SectorsPerCluster; }
    std::uint64_t FreeBytes() const { return std::uint64_t(FreeClusters) * ClusterBytes(); }
};

// What a read of a volume found, beside the volume itself.
struct TFatReadNote {
    // Why the volume was refused, in words, such as "the folder CONFIG holds
    // two entries named TAMRIX.CFG"; empty when it was read, or when the image
    // holds no FAT volume at all.
    std::string Fault;
    // The work the read took: every folder entry looked at and every FAT
    // entry followed counts one. A volume never takes more steps than it has
    // clusters and 32-byte entries, however it is crafted.
    std::uint64_t Steps = 0;
};

// Nothing when the image cannot be read or holds no FAT12/16 volume that
// makes sense. Read through the platform's OpenRead.
std::optional<TFatVolume> ReadFatVolume(const std::string& imageFile);
// The same from the image's bytes. Nothing, too, for a volume that readers
// could read differently: a folder holding two entries of one name (letter
// case aside, short or long), a cluster in two chains or twice in one, an
// entry in use behind a folder's end mark; and for one that claims more
// sectors than the image holds.
std::optional<TFatVolume> ReadFatVolumeOf(const std::string& image);
std::optional<TFatVolume> ReadFatVolumeOf(const std::string& image, TFatReadNote& note);

// The parts of a floppy path: "a:\config\tamrix.cfg" gives {"config", "tamrix.cfg"}.
std::vector<std::string> FloppyPathParts(const std::string& floppyPath);
// Whether the entry has the name, as its short or its long name, letter case aside.
bool EntryNamed(const TFatEntry& entry, const std::string& name);

enum class TFatLookup {
    Found,
    NoVolume,  // the image holds no FAT12/16 volume that makes sense
    NoFile,    // no file of that name (a folder on the way missing, too)
    Damaged,   // the file's clusters do not hold its length
};
// The bytes of the file at floppyPath ("a:\config\tamrix.cfg") on the volume
// of the image's bytes; `bytes` stays empty unless it was found. A volume
// that ReadFatVolumeOf refuses is NoVolume, with the note's Fault telling why.
TFatLookup ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& bytes);
TFatLookup ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& bytes, TFatReadNote& note);

// A file to put on the floppy: its floppy path ("a:\config\tamrix.cfg") and
// its size in bytes.
struct TFloppyFile {
    std::string FloppyPath;
    std::uint64_t Size = 0;
};

struct TFloppyBudget {
    // Clusters the files and the growth of their folders take, in bytes.
    std::uint64_t NeededBytes = 0;
    // Free clusters of the volume plus those the replaced files give back.
    std::uint64_t FreeBytes = 0;
    // As the message shows them: what is needed rounded up, what is free
    // rounded down, so a refusal never reads as "need 5 KB, only 5 KB free".
    std::uint64_t NeededKB = 0;
    std::uint64_t FreeKB = 0;
    // A fixed-size root folder has no entry left for a new file.
    bool RootFolderFull = false;
    bool Fits = false;  // NeededBytes <= FreeBytes and the root folder has room
};

// The space the files take once copied in order onto the volume, each one
// replacing a file of the same name. A file in a folder the volume lacks is
// counted with a new folder for it.
TFloppyBudget FloppyBudget(const TFatVolume& volume, const std::vector<TFloppyFile>& files);

}  // namespace tamrix
