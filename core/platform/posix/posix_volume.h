// SPDX-License-Identifier: GPL-3.0-or-later
// The FAT volume of the drive A: target, read with mtools. mtools never sees
// the target: it works on a copy of the volume in an anonymous memory file,
// read through the descriptor that was checked and claimed. So no tool opens
// the target again after our checks (nor gives "@@offset", "$", "~" and "\"
// in its name their own meanings), and none can write to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
    // Opens the drive A: target once, by its name exactly as given, for
    // reading, and checks and claims it; nothing, with the Windows error in
    // `error`, when it is missing or may not be used now.
    static std::unique_ptr<CheckedVolume> Open(const std::string& target, std::uint32_t& error);
    // The volume of a target this program holds already as `fd` under
    // `claim` (both stay the holder's).
    static std::unique_ptr<CheckedVolume> OfHeld(int fd, const TargetClaim& claim);
    ~CheckedVolume();
    CheckedVolume(const CheckedVolume&) = delete;
    CheckedVolume& operator=(const CheckedVolume&) = delete;

    // Reads the volume for the tools from the medium itself, never from
    // what the system keeps cached of it; 0 or the Windows error.
    std::uint32_t Load();
    // The volume as the medium holds its file system (boot sector, first FAT,
    // folders), read unbuffered folder level by folder level, with every
    // other sector zero; the volume itself stays as it was. 0 or the Windows error.
    std::uint32_t ReadFileSystem(std::string& volume);
    // The volume as loaded.
    const std::string& Bytes() const { return loaded_; }

    // Runs an mtools command (argv[0] is the tool) on the loaded volume. The
    // descriptors in `alsoPassed` reach it as kFirstPassedFd, the next one, ...
    // (so "/dev/fd/5" names the first to the tool).
    ToolResult Run(const std::vector<std::string>& argv, const std::vector<int>& alsoPassed = {});
    static constexpr int kFirstPassedFd = 5;

    // Why a command failed on this volume when it is the drive's doing: the
    // disk changed or taken out, or the drive gone since the claim; 0 while
    // the drive holds the disk it held.
    std::uint32_t DriveFault() const;

private:
    CheckedVolume() = default;
    // Whether the disk the target was claimed with is still the one in the
    // drive (not changed or taken out since); 0 or the Windows error.
    std::uint32_t StillInDrive() const;
    // Brings what was written to the medium and lets go of the cached pages,
    // so that the next read comes from the medium; 0 or the Windows error.
    std::uint32_t PastTheCache(bool blockDevice);

    int fd_ = -1;
    bool ownsFd_ = false;
    int copy_ = -1;                          // the memory file the tools work on, made at their first run
    std::string loaded_;                     // the volume as it was read
    TargetClaim ownClaim_;                   // the claim of a volume opened by name
    const TargetClaim* claim_ = &ownClaim_;  // the one the target is held under
};

}  // namespace tamrix::posix
