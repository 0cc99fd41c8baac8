// SPDX-License-Identifier: GPL-3.0-or-later
// The floppy drives found in a sysfs and udev tree laid out as the kernel
// and udev write them.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "floppy/floppydrives.h"
#include "paths.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

class FloppyDrivesTest : public ::testing::Test {
protected:
    void SetUp() override { root = test::MakeScratchDir("floppydrives"); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(root + path).parent_path());
        std::ofstream(root + path) << text;
    }
    // A whole disk: its size in sectors, its device number, and whether hardware stands behind it.
    void Disk(const std::string& name, std::uint64_t sectors, const std::string& number, bool hardware = true) {
        Write("sys/block/" + name + "/size", std::to_string(sectors) + "\n");
        Write("sys/block/" + name + "/dev", number + "\n");
        if (hardware) fs::create_directories(root + "sys/block/" + name + "/device");
    }

    std::string root;
};

TEST_F(FloppyDrivesTest, FindsKernelAndUsbFloppyDrivesWithTheirNames) {
    Disk("fd0", 2880, "2:0", false);
    Disk("sdb", 2880, "8:16");
    Write("sys/block/sdb/device/vendor", "TEAC    \n");
    Write("sys/block/sdb/device/model", "FD-05PUB        \n");
    // No disk in the drive: only udev knows it for a floppy drive.
    Disk("sdc", 0, "8:32");
    Write("run/udev/data/b8:32",
          "S:disk/by-id/usb-Y-E_DATA_USB_Floppy\nE:ID_VENDOR=Y-E_DATA\n"
          "E:ID_MODEL=USB_Floppy\nE:ID_DRIVE_FLOPPY=1\n");
    Disk("sdd", 1440, "8:48");
    Disk("sde", 5760, "8:64");
    // Not floppy drives: a hard disk, a disk udev marks otherwise, and
    // floppy-sized images attached to loop and RAM devices.
    Disk("sda", 976773168, "8:0");
    Disk("sdf", 2000, "8:80");
    Write("run/udev/data/b8:80", "E:ID_DRIVE_FLOPPY=0\n");
    Disk("loop3", 2880, "7:3", false);
    Disk("ram0", 5760, "1:0", false);

    const std::vector<TFloppyDrive> drives = FindFloppyDrives(root);
    std::vector<std::string> lines;
    for (const TFloppyDrive& drive : drives) lines.push_back(FloppyDriveDescription(drive));
    EXPECT_EQ(lines, (std::vector<std::string>{"/dev/fd0   1.44 MB", "/dev/sdb   TEAC FD-05PUB   1.44 MB",
                                               "/dev/sdc   Y-E DATA USB Floppy   no disk", "/dev/sdd   720 KB",
                                               "/dev/sde   2.88 MB"}));
    ASSERT_EQ(drives.size(), 5u);
    EXPECT_EQ(drives[1].Vendor, "TEAC");
    EXPECT_EQ(drives[1].Model, "FD-05PUB");
    EXPECT_EQ(drives[1].Size, 1474560u);
    EXPECT_EQ(drives[2].Size, 0u);
}

TEST_F(FloppyDrivesTest, UnreadableOrMissingTreesFindNothing) {
    EXPECT_TRUE(FindFloppyDrives(root + "missing").empty());
    EXPECT_TRUE(FindFloppyDrives(root).empty());
    // A disk whose size and number cannot be read is no floppy drive unless its name says so.
    fs::create_directories(root + "sys/block/sdz/device");
    fs::create_directories(root + "sys/block/fd1");
    const std::vector<TFloppyDrive> drives = FindFloppyDrives(root);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(FloppyDriveDescription(drives[0]), "/dev/fd1   no disk");
}

}  // namespace
}  // namespace tamrix
