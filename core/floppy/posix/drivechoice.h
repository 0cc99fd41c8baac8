// SPDX-License-Identifier: GPL-3.0-or-later
// How drive A: is chosen on a desktop other than Windows: where the choice
// starts, how it reads in the window, and whether the write would take it.
// The faces' one door to drive A: on POSIX: it hands on the names of
// platform/posix/posix_drivea.h (which target a drive value is, and the few
// facts about a target that choosing one needs).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "floppy/diskplaces.h"
#include "floppy/floppydrives.h"
#include "platform/posix/posix_drivea.h"

namespace tamrix {

// The virtual floppy a user without a floppy drive starts with.
inline constexpr const char* kVirtualFloppyName = "floppy.img";

// What the starting choice depends on.
struct DriveStart {
    std::string Environment;  // TAMRIX_DRIVE_A, empty when unset
    std::string Remembered;   // the last choice made in the window, empty when none
    bool DefaultDeviceExists = false;
    // Where a virtual floppy may be made, best first (native, without a
    // trailing separator): the documents folder, then the home folder.
    std::vector<std::string> Folders;
};

// Whether the write would take a target, as the chooser checks it.
using DriveTargetCheck = std::function<bool(const std::string& path)>;

// TAMRIX_DRIVE_A, else the last choice, else the floppy drive, else a
// virtual floppy in the first of the folders where the write would take it
// (a folder that is missing, or that the user may not write in, is passed
// over); in the first folder when it would take it nowhere, and the build
// then says why.
std::string StartingDriveTarget(const DriveStart& start, const DriveTargetCheck& taken);

// The folders a virtual floppy may start in, best first: the user's
// documents folder (as the desktop's user-dirs.dirs names it, else
// ~/Documents), then the home folder.
std::vector<std::string> VirtualFloppyFolders();

// Drive A: when nothing chose it (no choice in the window, no --drive, no
// TAMRIX_DRIVE_A): the floppy drive /dev/fd0 where there is one, else
// floppy.img in the first of VirtualFloppyFolders() where the write of
// `imageFile` would take it. The window and tamrix-mkdisk both start from it.
std::string DefaultDriveATarget(const std::string& imageFile);

// The floppy drives of this system as the chooser lists them and
// tamrix-mkdisk --list-drives prints them, each removable drive opened to
// tell the disk in it; under another root (a test's), as its files say.
std::vector<TFloppyDrive> ListFloppyDrives(const std::string& root = "/");

// The drive value's file or device as the user knows it: a device is a
// floppy drive, a file is an image file named whole (from the root), so it
// is found again from any folder.
TWrittenDisk WrittenDiskOf(const std::string& drive);

// "Drive A: /dev/fd0" for a device, "Drive A: image file /home/…/floppy.img" for a file.
std::string DriveTargetCaption(const std::string& path);

// The message the user reads when the write of `imageFile` (a program
// path) would refuse the target (the writer's own message, then what it
// means here), or nothing when it would take it. A missing file that may
// become a virtual floppy is taken when its folder can hold it; the check
// creates nothing.
std::optional<std::string> DriveTargetRefusal(const std::string& path, const std::string& imageFile);

}  // namespace tamrix
