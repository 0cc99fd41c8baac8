// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/win32/drivechoice.h"

#include <cctype>

#include "platform/win32/win32_floppydrives.h"
#include "platform/win32/win32_imagedrive.h"

namespace tamrix {

std::vector<TWindowsDrive> WindowsFloppyDrives() {
    std::vector<TWindowsDrive> drives;
    for (const win32::TWindowsFloppyDrive& drive : win32::ListWindowsFloppyDrives())
        drives.push_back({drive.Letter, drive.DiskBytes, win32::WindowsFloppyDriveDescription(drive)});
    return drives;
}

bool IsDriveLetterValue(const std::string& drive) { return win32::IsDriveLetter(drive); }

std::string DriveValueOf(const std::string& named) {
    if (win32::IsDriveLetter(named))
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(named[0])))) + ":";
    return win32::FullName(named);
}

TWrittenDisk WrittenDiskOf(const std::string& drive) {
    if (IsDriveLetterValue(drive)) return {"drive " + drive, TDiskTargetKind::FloppyDrive};
    return {drive, TDiskTargetKind::ImageFile};
}

}  // namespace tamrix
