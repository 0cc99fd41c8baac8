// SPDX-License-Identifier: GPL-3.0-or-later
// What both faces say once a disk was made, and of someone's files on drive A:.
#include "pipeline/diskmade.h"

#include <gtest/gtest.h>

#include "pipeline/foreignfiles.h"

namespace tamrix {
namespace {

TEST(DiskMade, NamesTheDiskWholeAndTheNextStepForWhatItIs) {
    const std::string floppy = DiskMadeText({"/dev/fd0", TDiskTargetKind::FloppyDrive}, "192.168.0.1", true);
    EXPECT_EQ(floppy.substr(0, floppy.find('\n')), "Written to the floppy in /dev/fd0.");
    for (const char* said : {"take the floppy out", "start that PC from it", "\"telnet 192.168.0.1\""})
        EXPECT_NE(floppy.find(said), std::string::npos) << said << "\n" << floppy;

    // The commands take the name as a shell reads it back.
    const std::string image =
        DiskMadeText({"/home/ann/My disks/floppy.img", TDiskTargetKind::ImageFile}, "10.0.0.1", true);
    EXPECT_EQ(image.substr(0, image.find('\n')), "Written to the image file /home/ann/My disks/floppy.img.");
    for (const char* said : {"sudo dd if='/home/ann/My disks/floppy.img' of=/dev/fd0 bs=18k conv=fsync", "README",
                             "qemu-system-i386 -m 32 -drive file='/home/ann/My disks/floppy.img',format=raw,if=floppy"})
        EXPECT_NE(image.find(said), std::string::npos) << said << "\n" << image;

    // A disk that will not boot has no next step to offer.
    EXPECT_EQ(DiskMadeText({"drive A:", TDiskTargetKind::FloppyDrive}, "192.168.0.1", false),
              "Written to the floppy in drive A:.");
}

TEST(ForeignFiles, AFewNamesAndHowManyMore) {
    const std::vector<std::string> names = {"/A", "/B", "/C", "/D", "/E"};
    EXPECT_EQ(FewFilesText({"/A"}), "/A");
    EXPECT_EQ(FewFilesText({"/A", "/B"}), "/A and /B");
    EXPECT_EQ(FewFilesText({"/A", "/B", "/C", "/D"}), "/A, /B, /C and /D");
    EXPECT_EQ(FewFilesText(names), "/A, /B, /C and 2 more");
    EXPECT_EQ(ForeignFilesText("/dev/fd0", {"/A"}),
              "/dev/fd0 holds a file that this program did not write: /A. Writing the disk erases it.");
}

}  // namespace
}  // namespace tamrix
