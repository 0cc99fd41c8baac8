// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows drive A: is the system's own floppy drive.
#include "drive.h"

#include "platform/platform.h"

namespace tamrix::mkdisk {

bool ChooseDriveA(const std::optional<std::string>& drive, std::string& chosen, std::string& refusal) {
    chosen = kDriveA;
    if (!drive) return true;
    refusal = "--drive: on Windows drive A: is the system's own floppy drive";
    return false;
}

bool ListDrives(std::FILE*, std::FILE*, std::string& refusal) {
    refusal = "--list-drives: on Windows drive A: is the system's own floppy drive";
    return false;
}

TWrittenDisk DriveADisk(const std::string&) { return {"drive A:", TDiskTargetKind::FloppyDrive}; }

std::string NewImageTarget(const std::string&) { return {}; }

}  // namespace tamrix::mkdisk
