// SPDX-License-Identifier: GPL-3.0-or-later
// The FAT volume of the drive A: target, reached with mtools through the
// descriptor that was checked and claimed. mtools never sees the target's
// name (it would give "@@offset", "$", "~" and "\" their own meanings and open
// the name again after our checks): each command gets the descriptor, and an
// mtools configuration of our own names it as drive "a:".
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
    enum class Access { Read, Write };

    // Opens the drive A: target once, by its name exactly as given, and
    // checks and claims it; nothing, with the Windows error in `error`, when
    // it is missing or may not be used now.
    static std::unique_ptr<CheckedVolume> Open(Access access, std::uint32_t& error);
    ~CheckedVolume();
    CheckedVolume(const CheckedVolume&) = delete;
    CheckedVolume& operator=(const CheckedVolume&) = delete;

    // Runs an mtools command (argv[0] is the tool) on this volume. The
    // descriptors in `alsoPassed` reach it as kFirstPassedFd, the next one, ...
    // (so "/dev/fd/5" names the first to the tool).
    ToolResult Run(const std::vector<std::string>& argv, const std::vector<int>& alsoPassed = {}) const;
    static constexpr int kFirstPassedFd = 5;

    // The checked descriptor, for calls on the target itself (flush, cache).
    int Descriptor() const { return fd_; }

    // Brings everything the commands wrote to stable storage; 0 or the
    // Windows error why it did not get there.
    std::uint32_t Flush() const;
    // Why a command failed on this volume when it is the drive's doing: the
    // disk changed or taken out, or the drive gone since the claim; 0 while
    // the drive holds the disk it held.
    std::uint32_t DriveFault() const;

private:
    CheckedVolume() = default;

    int fd_ = -1;
    TargetClaim claim_;
};

}  // namespace tamrix::posix
