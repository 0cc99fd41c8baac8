// SPDX-License-Identifier: GPL-3.0-or-later
// On POSIX drive A: is a file or device the user chooses.
#include "drive_row.h"

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <tuple>

#include "posix/choosedrive.h"
#include "qt/wizard_fixture.h"

namespace tamrix::test {

void ChooseLongestDriveTarget(std::string& driveA) {
    // The folder part has 24 characters, the padding 60 and the file name 11, so the path comes to
    // 95 characters.
    driveA = "/home/someone/Documents/" + std::string(60, 'x') + "/floppy.img";
}

void WithDriveChooser(const std::function<void(QWidget*)>& visit) {
    const std::string root = MakeScratchDir("drive_chooser");
    // An empty vendor means that no vendor file is written, so of the two drives only sdb gets
    // one.
    for (const auto& [name, number, vendor] : {std::tuple{"fd0", "2:0", ""}, std::tuple{"sdb", "8:16", "TEAC"}}) {
        const std::string block = root + "sys/block/" + name + "/";
        std::filesystem::create_directories(block + "device");
        WriteTextFile(block + "size", "2880\n");
        WriteTextFile(block + "dev", std::string(number) + "\n");
        if (*vendor) WriteTextFile(block + "device/vendor", std::string(vendor) + "\n");
    }
    WriteTextFile(root + "sys/block/sdb/device/model", "FD-05PUB\n");
    TfrmChooseDrive drives("/dev/sdb", "", root);
    drives.show();
    // The pending show events are handled first, so that visit meets the window as shown. The
    // chooser is a local: its pointer must not be kept after visit returns.
    QCoreApplication::processEvents();
    visit(&drives);
}

}  // namespace tamrix::test
