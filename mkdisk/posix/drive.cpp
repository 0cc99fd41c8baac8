// SPDX-License-Identifier: GPL-3.0-or-later
// On POSIX drive A: is a file or device the user chooses.
#include "drive.h"
#include "options.h"

#include "floppy/floppydrives.h"
#include "floppy/posix/drivechoice.h"
#include "text/printable.h"

namespace tamrix::mkdisk {

// Settles what drive A: means on a POSIX system and supplies the help text that goes with it. The
// name chosen by ChooseDriveA is a plain string that DriveADisk and NewImageTarget accept as their
// drive. Neither ChooseDriveA nor ListDrives fails here, so both leave their message argument
// unnamed and return true.
bool ChooseDriveA(const std::optional<std::string>& drive, std::string& chosen, std::string&) {
    // Without --drive or TAMRIX_DRIVE_A, drive A: is the window's default.
    chosen = drive ? *drive : DriveANamedInEnvironment();
    // Tried last: --drive wins over the environment, and the default serves only when neither gave
    // a name.
    if (chosen.empty()) chosen = DefaultDriveATarget("");
    return true;
}

// Drives go to out and the notice of none to err, so a script reading the output sees one drive
// per line or nothing. An empty list still counts as success.
bool ListDrives(std::FILE* out, std::FILE* err, std::string&) {
    const std::vector<TFloppyDrive> drives = ListFloppyDrives();
    for (const TFloppyDrive& drive : drives)
        std::fprintf(out, "%s\n", Printable(FloppyDriveDescription(drive)).c_str());
    if (drives.empty()) std::fprintf(err, "tamrix-mkdisk: no floppy drive found\n");
    return true;
}

TWrittenDisk DriveADisk(const std::string& drive) { return WrittenDiskOf(drive); }

// Gives a path only for a target that is missing and may be created, else an empty string. The
// answer depends on the disk at that moment: asked after the build has made the image, it would be
// empty.
std::string NewImageTarget(const std::string& drive) {
    const std::string target = DriveATargetOf(drive);
    return TargetMissing(target) && DriveATargetMayBeCreated(target) ? target : std::string();
}

const TSystemHelp& SystemHelp() {
    // Built on the first call and shared after that. The texts are matched to TSystemHelp's fields
    // by position alone, and all are const char*, so two swapped entries would still compile.
    static const TSystemHelp help{
        "Usage: tamrix-mkdisk --answers FILE [--drive PATH] [--dry-run] [--quiet]\n"
        "                     [--admin-password-stdin] [--keep-temp DIR] [--data DIR]\n"
        "                     [--overwrite]\n"
        "       tamrix-mkdisk --from-disk PATH [--data DIR]\n"
        "       tamrix-mkdisk --list-drives | --help | --version\n",
        "  --drive PATH            drive A: (a floppy device or image file); default\n"
        "                          $TAMRIX_DRIVE_A, else the window's: /dev/fd0 where\n"
        "                          it exists, else floppy.img in the documents folder\n"
        "  --from-disk PATH        print the answers file of a disk this program made\n"
        "                          (a floppy drive or image file); the admin password\n"
        "                          as its hash\n"
        "  --list-drives           the floppy drives the window's chooser lists: device,\n"
        "                          vendor and model, and the disk's size or \"no disk\"\n",
        "  --keep-temp DIR         keep the temporary files in DIR (made mode 0700), or\n"
        "                          in a new folder inside DIR when DIR is there already\n",
        "  --data DIR              build from the installation data in DIR (data/,\n"
        "                          files/modules/, images/tamrix.img), such as the\n"
        "                          distribution's own, in place of the program's\n",
        "128 + N interrupted by signal N (130 Ctrl-C, 129 a closed terminal, 141 a\n"
        "closed pipe, 143 SIGTERM): the temporary files are removed, and an image\n"
        "file this run created is removed too.\n",
        nullptr};
    return help;
}

}  // namespace tamrix::mkdisk
