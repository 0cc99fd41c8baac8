// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows drive A: is the system's own floppy drive.
#include "drive.h"
#include "options.h"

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

const TSystemHelp& SystemHelp() {
    static const TSystemHelp help{
        "Usage: tamrix-mkdisk --answers FILE [--dry-run] [--quiet]\n"
        "                     [--admin-password-stdin] [--keep-temp FOLDER] [--data FOLDER]\n"
        "                     [--overwrite]\n"
        "       tamrix-mkdisk --from-disk A:|FILE [--data FOLDER]\n"
        "       tamrix-mkdisk --help | /? | --version\n",
        "  --from-disk A:|FILE     print the answers file of a disk this program made\n"
        "                          (the floppy in drive A: or an image file); the admin\n"
        "                          password as its hash\n",
        "  --keep-temp FOLDER      keep the temporary files in FOLDER, or in a new\n"
        "                          folder inside it when it is there already, in place\n"
        "                          of a folder of their own in %TEMP% that goes at the end\n",
        "130 stopped by Ctrl-C or Ctrl-Break, 129 by closing the console window: the\n"
        "temporary files are removed.\n",
        "/?"};
    return help;
}

}  // namespace tamrix::mkdisk
