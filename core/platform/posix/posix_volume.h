// SPDX-License-Identifier: GPL-3.0-or-later
// The FAT volume of the drive A: target, reached with mtools. mtools never
// sees the target: it works on a copy of the volume in an anonymous memory
// file, read through the descriptor that was checked and claimed, and what
// it changed there is written back through that same descriptor. So no tool
// opens the target again after our checks (nor gives "@@offset", "$", "~"
// and "\" in its name their own meanings), and a copy that fails part-way
// leaves the disk as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/posix/posix_target.h"
#include "platform/posix/posix_tool.h"

namespace tamrix::posix {

// How commands run by CheckedVolume::Run name the volume ("a:/config/tamrix.cfg").
inline constexpr const char* kVolumeDrive = "a:";

// "a:\config\tamrix.cfg" -> "a:/config/tamrix.cfg" on the checked volume.
std::string VolumePath(const std::string& floppyPath);

class CheckedVolume {
public:
    enum class Access { Read, Write };

    // Opens the drive A: target once, by its name exactly as given, and
    // checks and claims it; nothing, with the Windows error in `error`, when
    // it is missing or may not be used now.
    static std::unique_ptr<CheckedVolume> Open(const std::string& target, Access access, std::uint32_t& error);
    // The volume of a target this program holds already as `fd` under
    // `claim` (both stay the holder's).
    static std::unique_ptr<CheckedVolume> OfHeld(int fd, const TargetClaim& claim);
    ~CheckedVolume();
    CheckedVolume(const CheckedVolume&) = delete;
    CheckedVolume& operator=(const CheckedVolume&) = delete;

    // Reads the volume for the tools; from the medium itself, never from
    // what the system keeps cached of it, when `fromMedium`. 0 or the
    // Windows error.
    std::uint32_t Load(bool fromMedium);
    // Takes `medium`, the whole target as it was just read back from the
    // medium itself, for the loaded volume: no second read of the disk.
    void Adopt(std::string medium);
    // Whether the volume loaded earlier is still the one in the drive (the
    // disk not changed or taken out since); 0 or the Windows error.
    std::uint32_t StillInDrive() const;
    // The volume as the medium holds it now, without reading it all again:
    // what was loaded from the medium, with every sector stored since, the
    // boot sector, the FATs and the folders read back from the medium
    // (unbuffered where the target allows). False, where that cannot tell
    // (the volume was loaded through the cache), with `error` 0; else with
    // the Windows error, and `changedAt` the 0-based sector of the file
    // system that no longer holds what the volume should.
    bool ReadBackStored(std::string& medium, std::uint32_t& error, std::optional<std::size_t>& changedAt);
    // The volume as the medium holds its file system (boot sector, first FAT,
    // folders), read unbuffered folder level by folder level, with every
    // other sector zero; the volume itself stays as it was. 0 or the Windows error.
    std::uint32_t ReadFileSystem(std::string& volume);
    // The volume as loaded, or as the last Store left it.
    const std::string& Bytes() const { return loaded_; }

    // Runs an mtools command (argv[0] is the tool) on the loaded volume. The
    // descriptors in `alsoPassed` reach it as kFirstPassedFd, the next one, ...
    // (so "/dev/fd/5" names the first to the tool).
    ToolResult Run(const std::vector<std::string>& argv, const std::vector<int>& alsoPassed = {});
    static constexpr int kFirstPassedFd = 5;

    // Writes the sectors the commands changed onto the target and brings
    // them to stable storage; 0 or the Windows error why they did not get there.
    std::uint32_t Store();
    // Why a command failed on this volume when it is the drive's doing: the
    // disk changed or taken out, or the drive gone since the claim; 0 while
    // the drive holds the disk it held.
    std::uint32_t DriveFault() const;

private:
    CheckedVolume() = default;
    // Brings what was written to the medium and lets go of the cached pages,
    // so that the next read comes from the medium; 0 or the Windows error.
    std::uint32_t PastTheCache(bool blockDevice);
    // Takes `bytes` as the volume, read from the medium itself or not.
    void Loaded(std::string bytes, bool fromMedium);

    int fd_ = -1;
    bool ownsFd_ = false;
    int copy_ = -1;            // the memory file the tools work on, made at their first run
    std::string loaded_;       // the volume as it was read
    bool fromMedium_ = false;  // loaded_ came from the medium, past any cache
    // The runs of sectors Store wrote since the load: offset, length.
    std::vector<std::pair<std::size_t, std::size_t>> stored_;
    TargetClaim ownClaim_;                   // the claim of a volume opened by name
    const TargetClaim* claim_ = &ownClaim_;  // the one the target is held under
};

}  // namespace tamrix::posix
