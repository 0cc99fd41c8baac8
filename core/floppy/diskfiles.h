// SPDX-License-Identifier: GPL-3.0-or-later
// The files a disk of this program carries, read back from the disk in
// drive A: or from a floppy image file: the configuration, the driver
// archive and the package list, each with whether it is there at all.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tamrix {

struct TDiskFile {
    bool Present = false;
    std::string Bytes;
};

struct TDiskFiles {
    TDiskFile Config;    // a:\config\tamrix.cfg
    TDiskFile Archive;   // a:\modules.tgz
    TDiskFile Packages;  // a:\packages
};

enum class TDiskFault {
    None,
    Unreadable,  // the disk or the image file cannot be read; Error says why
    NoVolume,    // the image holds no FAT volume that makes sense; Reason says why when more is known
    Damaged,     // one of the files cannot be read whole
};

struct TDiskRead {
    TDiskFault Fault = TDiskFault::None;
    std::uint32_t Error = 0;  // the Windows error number of an unreadable disk
    std::string Reason;       // what the platform adds to it, or why the volume was refused, if anything
    std::string Damaged;      // the floppy path of a file that cannot be read whole
    TDiskFiles Files;
};

// The files of the disk in `drive` (a drive value, platform/platform.h),
// read through the platform from the disk's file system, as the build put
// them there.
TDiskRead ReadDriveAFiles(const std::string& drive = kDriveA);

// The files inside a floppy image file (a program path), read from its FAT
// volume. An image that is not a regular file gives Unreadable with
// ERROR_CANT_ACCESS_FILE: it may be a drive to read as drive A:. A file
// that is not of a floppy's size is no floppy image (NoVolume); nor is a
// volume that readers could read differently (NoVolume, with the reason).
TDiskRead ReadImageFiles(const std::string& imageFile);

}  // namespace tamrix
