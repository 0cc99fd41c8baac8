// SPDX-License-Identifier: GPL-3.0-or-later
// The floppy drives of this system, as the kernel and udev describe them:
// the kernel's own fd* drives and USB floppy drives (disks of a floppy's
// size, or those udev marks as floppy drives).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tamrix {

struct TFloppyDrive {
    std::string Device;      // "/dev/fd0", "/dev/sdb"
    std::string Vendor;      // empty when unknown
    std::string Model;       // empty when unknown
    std::uint64_t Size = 0;  // bytes of the disk in the drive, 0 when there is none
};

// The size in bytes of the disk in a removable drive ("/dev/fd0"), 0 when
// the drive is empty, nothing when it cannot be told.
using TMediumSize = std::function<std::optional<std::uint64_t>(const std::string& device)>;

// The drives found under root, a folder holding sys/block and run/udev/data
// ("/" for this system), ordered by device name. The kernel tells the size
// of a removable drive's disk only once the drive has been opened; with
// `mediumSize`, each removable drive is asked for it.
std::vector<TFloppyDrive> FindFloppyDrives(const std::string& root = "/", const TMediumSize& mediumSize = {});

// One line for a list: "/dev/sdb   TEAC FD-05PUB   1.44 MB".
std::string FloppyDriveDescription(const TFloppyDrive& drive);

}  // namespace tamrix
