// SPDX-License-Identifier: GPL-3.0-or-later
// The medium in a removable drive, as the kernel tells it: which disk is in
// the drive, and why I/O on it failed. A floppy or a USB floppy can be
// changed, ejected or unplugged between two steps of a build, and each of
// those must read as what it is, never as a plain I/O error.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace tamrix::posix {

// One disk in one drive. The kernel counts every disk it sees in a drive
// (its disk sequence), so another disk, even the same one put back, has
// another number.
struct MediumIdentity {
    dev_t device = 0;
    std::uint64_t sequence = 0;
    bool known = false;      // a block device whose kernel tells the sequence
    bool removable = false;  // its disk can be taken out (a floppy drive, a card reader)
};

// open(2) of the drive A: target. The floppy driver refuses the first open
// after a disk change with ENXIO until its drive has stepped the head (the
// drive's disk-change line); the next open finds the disk, so one more is tried.
int OpenTarget(const std::string& path, int flags);

// The size in bytes of the disk in the drive `device`, 0 when there is
// none; nothing when the drive cannot be opened to tell (no rights, say).
std::optional<std::uint64_t> MediumSize(const std::string& device);

// Lets go of what the system keeps cached of the target, once it is on the
// medium, so the next read has to come from the medium.
void DropCache(int fd, bool blockDevice);

// The medium of an open block device; unknown for a file.
MediumIdentity MediumOf(int fd);

// The Windows error for I/O on `fd` that failed with `err`, where `claimed`
// is the medium the descriptor was opened on: the drive gone, the disk taken
// out or changed, else what errno says.
std::uint32_t MediumFault(int fd, const MediumIdentity& claimed, int err);

}  // namespace tamrix::posix
