// SPDX-License-Identifier: GPL-3.0-or-later
// On POSIX drive A: is a file or device the user chooses.
#include "drive.h"

#include <filesystem>
#include <system_error>

#include "floppy/floppydrives.h"
#include "floppy/posix/drivechoice.h"
#include "platform/posix/posix_drivea.h"
#include "text/printable.h"

namespace tamrix::mkdisk {

bool ChooseDriveA(const std::optional<std::string>& drive, std::string& chosen, std::string&) {
    // Without --drive or TAMRIX_DRIVE_A, drive A: is the window's default.
    chosen = drive ? *drive : DriveANamedInEnvironment();
    if (chosen.empty()) chosen = DefaultDriveATarget("");
    return true;
}

bool ListDrives(std::FILE* out, std::FILE* err, std::string&) {
    const std::vector<TFloppyDrive> drives = ListFloppyDrives();
    for (const TFloppyDrive& drive : drives)
        std::fprintf(out, "%s\n", Printable(FloppyDriveDescription(drive)).c_str());
    if (drives.empty()) std::fprintf(err, "tamrix-mkdisk: no floppy drive found\n");
    return true;
}

TWrittenDisk DriveADisk(const std::string& drive) {
    const std::string target = DriveATargetOf(drive);
    if (IsDeviceTarget(target)) return {target, TDiskTargetKind::FloppyDrive};
    // The whole name, so the file is found again from any folder.
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(target, failed);
    return {failed ? target : whole.string(), TDiskTargetKind::ImageFile};
}

std::string NewImageTarget(const std::string& drive) {
    const std::string target = DriveATargetOf(drive);
    return TargetMissing(target) && DriveATargetMayBeCreated(target) ? target : std::string();
}

}  // namespace tamrix::mkdisk
