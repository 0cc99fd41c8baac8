// SPDX-License-Identifier: GPL-3.0-or-later
// The floppy drives of a Windows PC: drive letters whose drive type and the
// media they take say floppy, a USB floppy drive under any letter among
// them, each with the size of the disk in it or none.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::win32 {

struct TWindowsFloppyDrive {
    char Letter = 'A';
    std::optional<std::uint64_t> DiskBytes;  // nothing: no disk in it
};

// The floppy drives there are now, by letter.
std::vector<TWindowsFloppyDrive> ListWindowsFloppyDrives();
// "A: floppy drive, a disk of 1,474,560 bytes" or "B: floppy drive, no disk".
std::string WindowsFloppyDriveDescription(const TWindowsFloppyDrive& drive);
// The whole name of a file as the system has it, for a name given from
// the current folder.
std::string FullName(const std::string& path);

}  // namespace tamrix::win32
