// SPDX-License-Identifier: GPL-3.0-or-later
// The image writer on the real POSIX platform: the installation's base image,
// with a configuration file in its config folder as a build composes it,
// written to a virtual floppy file, and the result read back by mtools and
// checked by fsck.fat.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "floppy/floppyio.h"
#include "kernel_fixtures.h"
#include "paths.h"
#include "platform/platform.h"

namespace tamrix {
namespace {

using test::ProgramPath;
using test::ReadAll;
using test::WriteAll;

class PositionLog : public TDiskProgress {
public:
    void SetPosition(int position) override { positions.push_back(position); }
    void ProcessMessages() override {}
    std::vector<int> positions;
};

// Runs a command and gives its standard output; the status goes to `status`.
std::string Output(const std::string& command, const std::string& scratch, int& status) {
    const std::string out = scratch + "tool.out";
    status = std::system((command + " >" + out + " 2>&1").c_str());
    return ReadAll(out);
}

class PosixFloppyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("floppy_posix_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        drive_ = dir_ + "floppy.img";
        ASSERT_EQ(::setenv("TAMRIX_DRIVE_A", drive_.c_str(), 1), 0);
        image_ = test::AppDir() + "images/tamrix.img";
        ASSERT_FALSE(ReadAll(image_).empty()) << "the installation's base image is missing: " << image_;
    }
    void TearDown() override { ::unsetenv("TAMRIX_DRIVE_A"); }

    std::string dir_;
    std::string drive_;
    std::string image_;
};

TEST_F(PosixFloppyTest, BaseImageWithItsConfigurationFileMakesACleanFloppy) {
    const std::string disk = dir_ + "disk.img", config = dir_ + "tamrix.cfg";
    const std::string text = "HOSTNAME=tamrix\nLAN_IP=192.168.1.1\nADMIN_AUTH=abcdefghijklmnopqrstuv\n";
    std::filesystem::copy_file(image_, disk);
    WriteAll(config, text);
    int status = 0;
    Output("MTOOLS_SKIP_CHECK=1 mcopy -o -i " + disk + " " + config + " ::/config/tamrix.cfg", dir_, status);
    ASSERT_EQ(status, 0);

    WriteAll(drive_, std::string(1474560, '\xF6'));  // an old disk's contents, all replaced
    PositionLog progress;
    ASSERT_TRUE(WriteDiskImage(ProgramPath(disk), "A:", progress));
    EXPECT_EQ(ReadAll(drive_), ReadAll(disk));
    EXPECT_EQ(progress.positions.front(), 0);
    EXPECT_EQ(progress.positions.back(), 100);

    EXPECT_EQ(Output("MTOOLS_SKIP_CHECK=1 mtype -i " + drive_ + " ::/config/tamrix.cfg", dir_, status), text);
    EXPECT_EQ(status, 0);
    Output("fsck.fat -n " + drive_, dir_, status);
    EXPECT_EQ(status, 0);
}

TEST_F(PosixFloppyTest, MissingTargetFileBecomesAVirtualFloppy) {
    PositionLog progress;
    ASSERT_TRUE(WriteDiskImage(ProgramPath(image_), "A:", progress));
    EXPECT_EQ(ReadAll(drive_), ReadAll(image_));
}

TEST_F(PosixFloppyTest, TargetLargerThanAFloppyIsNeverWritten) {
    const std::string disk(3 * 1024 * 1024, '\x55');
    WriteAll(drive_, disk);
    PositionLog progress;
    try {
        WriteDiskImage(ProgramPath(image_), "A:", progress);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Failed to lock destination drive (" + std::to_string(win::ERROR_FILE_TOO_LARGE) + ")");
    }
    EXPECT_EQ(ReadAll(drive_), disk);
}

// A full file system stops the write: a file this write made goes again,
// a file the user made stays.
TEST_F(PosixFloppyTest, ANewFileTheWriteMadeIsRemovedWhenTheFileSystemIsFull) {
    test::UsePrivateMountNamespace();
    const std::string full = dir_ + "full/";
    std::filesystem::create_directories(full);
    test::Mount small("tmpfs", full, "tmpfs", "size=512k");
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "the user's empty file" : "a new file");
        const std::string target = full + "floppy.img";
        if (existed) WriteAll(target, "");
        ASSERT_EQ(::setenv("TAMRIX_DRIVE_A", target.c_str(), 1), 0);
        PositionLog progress;
        TDiskWriteReport report;
        EXPECT_FALSE(WriteDiskImage(ProgramPath(image_), "A:", progress, report));
        EXPECT_FALSE(report.Written);
        EXPECT_EQ(report.UserReason, "The file system that holds " + target + " is full.");
        EXPECT_EQ(std::filesystem::exists(target), existed);
        std::filesystem::remove(target);
    }
}

// An image that cannot be meant for this disk is refused before a byte is
// written: larger than any floppy, larger than the floppy file already
// there, or a device file that never ends.
TEST_F(PosixFloppyTest, ImageTooLargeForTheTargetOrEndlessIsRefusedBeforeWriting) {
    const std::string disk(1474560, '\x55');
    const std::string big = dir_ + "big.img";
    const std::string zero = dir_ + "zero.img";
    std::filesystem::create_symlink("/dev/zero", zero);
    struct Case {
        std::string image;
        std::size_t imageBytes;  // 0: the link to /dev/zero
        std::string reason;
    } cases[] = {
        {big, 10 * 1024 * 1024, "the image holds 10485760 bytes, more than any floppy"},
        {big, 1474560 + 512, "the image holds 1475072 bytes, the disk only 1474560"},
        {zero, 0, "the image could not be opened (1920)"},  // a device is no image file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        WriteAll(drive_, disk);
        if (c.imageBytes) WriteAll(c.image, std::string(c.imageBytes, '\x11'));
        PositionLog progress;
        TDiskWriteReport report;
        EXPECT_FALSE(WriteDiskImage(ProgramPath(c.image), "A:", progress, report));
        EXPECT_EQ(report.Reason, c.reason);
        EXPECT_FALSE(report.Written);
        EXPECT_TRUE(ReadAll(drive_) == disk);
    }
}

}  // namespace
}  // namespace tamrix
