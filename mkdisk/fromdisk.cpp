// SPDX-License-Identifier: GPL-3.0-or-later
#include "fromdisk.h"

#include "answers/diskanswers.h"
#include "drive.h"
#include "options.h"
#include "platform/command.h"
#include "platform/platform.h"
#include "text/printable.h"

namespace tamrix::mkdisk {
namespace {

bool IsDriveLetter(const std::string& path) {
    return path.size() == 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

int PrintDiskAnswers(const std::string& path, const std::string& drive, const TModuleConf& catalogue, std::FILE* out,
                     std::FILE* err) {
    TDiskRead disk;
    if (path == "A:" || path == "a:") {
        disk = ReadDriveAFiles(drive);
    } else {
        const std::optional<std::string> programPath = ProgramFormOf(path);
        if (!programPath) {
            std::fprintf(err, "tamrix-mkdisk: %s: a name holding a backslash cannot be read\n",
                         Printable(path).c_str());
            return kUsageOrAnswers;
        }
        // An image file is read from its FAT volume; a drive as drive A:, through the disk's own file system.
        disk = ReadImageFiles(*programPath);
        std::string named;
        std::string refusal;
        if (disk.Fault == TDiskFault::Unreadable &&
            (disk.Error == win::ERROR_CANT_ACCESS_FILE || IsDriveLetter(path)) && ChooseDriveA(path, named, refusal))
            disk = ReadDriveAFiles(named);
    }
    TDiskAnswers answers;
    std::string message;
    if (!AnswersOfDisk(disk, catalogue, answers, message)) {
        // The message can quote a line of the disk's own. A drive letter
        // already ends in its colon: "drive A: It holds no ...".
        const std::string named = IsDriveLetter(path) ? "drive " + path : Printable(path) + ":";
        std::fprintf(err, "tamrix-mkdisk: %s %s\n", named.c_str(), Printable(message).c_str());
        return kBuildFailed;
    }
    std::string text = AnswersFileText(answers.Typed);
    // The answers file has no key for the package list; the disk's own is named here.
    if (!answers.Packages.empty()) {
        text += "\n; the disk's package list:";
        for (const std::string& name : answers.Packages) text += " " + name;
        text += "\n";
    }
    std::fputs(Printable(text, true).c_str(), out);
    return kBuilt;
}

}  // namespace tamrix::mkdisk
