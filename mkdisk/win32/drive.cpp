// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows drive A: is the system's own floppy drive, another floppy
// drive by its letter, or an image file.
#include "drive.h"
#include "options.h"

#include <vector>

#include "floppy/win32/drivechoice.h"
#include "platform/platform.h"

namespace tamrix::mkdisk {

bool ChooseDriveA(const std::optional<std::string>& drive, std::string& chosen, std::string&) {
    // A drive letter, as "b:" or "B:"; anything else is an image file, by its whole name.
    chosen = drive ? DriveValueOf(*drive) : kDriveA;
    return true;
}

bool ListDrives(std::FILE* out, std::FILE* err, std::string&) {
    const std::vector<TWindowsDrive> drives = WindowsFloppyDrives();
    for (const TWindowsDrive& drive : drives) std::fprintf(out, "%s\n", drive.Description.c_str());
    if (drives.empty()) std::fprintf(err, "tamrix-mkdisk: no floppy drive found\n");
    return true;
}

TWrittenDisk DriveADisk(const std::string& drive) { return WrittenDiskOf(drive); }

// A file that is not there yet is made by the build; a stopped run takes it away again.
std::string NewImageTarget(const std::string& drive) {
    if (IsDriveLetterValue(drive)) return {};
    return CurrentPlatform().FileLookup(drive) ? std::string() : drive;
}

const TSystemHelp& SystemHelp() {
    static const TSystemHelp help{
        "Usage: tamrix-mkdisk --answers FILE [--drive A:|FILE] [--dry-run] [--quiet]\n"
        "                     [--admin-password-stdin] [--keep-temp FOLDER] [--data FOLDER]\n"
        "                     [--overwrite]\n"
        "       tamrix-mkdisk --from-disk A:|FILE [--data FOLDER]\n"
        "       tamrix-mkdisk --list-drives | --help | /? | --version\n",
        "  --drive A:|FILE         where the disk goes: a floppy drive by its letter (A:,\n"
        "                          B:, a USB floppy drive's), or an image file for a\n"
        "                          virtual machine, made when it is not there; default A:\n"
        "  --from-disk A:|FILE     print the answers file of a disk this program made\n"
        "                          (the floppy in a drive or an image file); the admin\n"
        "                          password as its hash\n"
        "  --list-drives           the floppy drives of this PC, with the size of the\n"
        "                          disk in each or \"no disk\"\n",
        "  --keep-temp FOLDER      keep the temporary files in FOLDER, or in a new\n"
        "                          folder inside it when it is there already, in place\n"
        "                          of a folder of their own in %TEMP% that goes at the\n"
        "                          end\n",
        "  --data FOLDER           build from the installation data in FOLDER (data\\,\n"
        "                          files\\modules\\, images\\tamrix.img), such as the\n"
        "                          stand-ins beside the program (stand-ins\\), in place\n"
        "                          of the program's own\n",
        "130 stopped by Ctrl-C or Ctrl-Break, 129 by closing the console window: the\n"
        "temporary files are removed, and an image file this run made is removed too.\n",
        "/?"};
    return help;
}

}  // namespace tamrix::mkdisk
