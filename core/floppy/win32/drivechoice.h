// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: as a Windows user chooses it: a floppy drive by its letter, or an
// image file. The one door to the Windows drives for the faces above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "floppy/diskplaces.h"

namespace tamrix {

struct TWindowsDrive {
    char Letter = 'A';
    std::optional<std::uint64_t> DiskBytes;  // nothing: no disk in it
    std::string Description;                 // "A: floppy drive, a disk of 1,474,560 bytes"
};

// The floppy drives the PC has now.
std::vector<TWindowsDrive> WindowsFloppyDrives();
// True for a drive value that is a drive letter ("A:", "b:").
bool IsDriveLetterValue(const std::string& drive);
// The drive value for what a user named: a drive letter in capitals ("B:"),
// or an image file by its whole name.
std::string DriveValueOf(const std::string& named);

// Where a build of the drive value goes, as the user knows it: "drive B:",
// or the image file by its whole name.
TWrittenDisk WrittenDiskOf(const std::string& drive);

}  // namespace tamrix
