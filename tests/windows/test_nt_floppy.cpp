// SPDX-License-Identifier: GPL-3.0-or-later
// The NT floppy path on the real Win32 calls, run under Wine by nt_floppy.sh,
// which maps drive A: to a target before each case and checks the target
// afterwards: "a::" (the raw device) is an image file or a loop device, "a:"
// (the folder) an mtools copy of the floppy's files.
//
// Wine answers FSCTL_LOCK_VOLUME with success whatever the state of the
// volume, so a refused lock cannot happen here; the fake platform's tests
// cover that branch (test_floppyio).
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "files.h"
#include "floppy/floppyio.h"
#include "floppy/floppyverify.h"
#include "paths.h"
#include "platform/platform.h"

namespace tamrix {
namespace {

class Bar : public TDiskProgress {
public:
    void SetPosition(int position) override { positions.push_back(position); }
    void ProcessMessages() override { ++pumps; }
    std::vector<int> positions;
    int pumps = 0;
};

std::string BaseImage() { return test::ProgramPath(test::AppDir() + "images/tamrix.img"); }

// The files the build puts on the floppy, from the folder named by
// TAMRIX_FLOPPY_FILES (the Linux side put the same into the floppy's folder).
std::string FilesDir() {
    const char* dir = std::getenv("TAMRIX_FLOPPY_FILES");
    return dir ? std::string(dir) + "\\" : std::string();
}

TEST(NTFloppy, ThePlatformIsTheNTFamily) {
    OSVersionInfoA info;
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(SystemPlatform().GetVersionExA(info));
    EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
}

// Written, brought to the medium and read back whole: the bar runs to 100
// twice, once writing and once reading back.
void ExpectWrittenAndReadBack(const Bar& bar) {
    ASSERT_EQ(bar.positions.size(), 42u);  // 0, a step a chunk written, 0, a step a chunk read back
    EXPECT_EQ(bar.positions[0], 0);
    EXPECT_EQ(bar.positions[20], 100);
    EXPECT_EQ(bar.positions[21], 0);
    EXPECT_EQ(bar.positions.back(), 100);
}

TEST(NTFloppy, WritesTheWholeImageAndReadsItBack) {
    Bar bar;
    TDiskWriteReport report;
    EXPECT_TRUE(WriteDiskImage(BaseImage(), "A:", bar, report)) << report.Reason;
    EXPECT_TRUE(report.Written);
    EXPECT_TRUE(report.Verified);
    EXPECT_EQ(report.Reason, "");
    ExpectWrittenAndReadBack(bar);
}

// Wine dismounts block devices only: for an image file as drive A: it
// refuses FSCTL_DISMOUNT_VOLUME, and the writer takes a refused dismount for
// an image that may not have reached the disk. The bytes are all there.
TEST(NTFloppy, AnImageFileIsWrittenButWineRefusesItsDismount) {
    Bar bar;
    TDiskWriteReport report;
    EXPECT_FALSE(WriteDiskImage(BaseImage(), "A:", bar, report));
    EXPECT_EQ(report.Reason, "the dismount could not bring the image to the disk (87)");
    ExpectWrittenAndReadBack(bar);
}

// Windows refuses a second lock of a volume that is locked already; Wine
// grants both. Should Wine ever refuse, the refused-lock branch can be
// tested here too, on the real calls.
TEST(NTFloppy, WineGrantsEveryLock) {
    const RawHandle first = OpenDriveDevice("A:");
    const RawHandle second = OpenDriveDevice("A:");
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    ASSERT_NE(second, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(LockVolume(first));
    EXPECT_TRUE(LockVolume(second));
    UnlockVolume(second);
    UnlockVolume(first);
    SystemPlatform().CloseHandle(second);
    SystemPlatform().CloseHandle(first);
}

// The files a build put on the floppy, read back through the drive's volume
// as the build's read-back reads them.
TEST(NTFloppy, ReadsTheBuildsFilesBackFromTheFloppy) {
    ASSERT_FALSE(FilesDir().empty()) << "TAMRIX_FLOPPY_FILES is not set";
    EXPECT_EQ(VerifyFloppyFile(FilesDir() + "modules.tgz", "a:\\modules.tgz"), TFileCheck::Same);
    EXPECT_EQ(VerifyFloppyFile(FilesDir() + "tamrix.cfg", "a:\\config\\tamrix.cfg"), TFileCheck::Same);
    EXPECT_EQ(VerifyFloppyFile(FilesDir() + "packages", "a:\\packages"), TFileCheck::Same);
    EXPECT_EQ(VerifyFloppyFile(FilesDir() + "modules.tgz", "a:\\config\\tamrix.cfg"), TFileCheck::Differs);
    EXPECT_EQ(VerifyFloppyFile(FilesDir() + "packages", "a:\\nothing"), TFileCheck::Unreadable);
    EXPECT_EQ(VerifyFloppyFile(FilesDir() + "packages", "a:\\none\\packages"), TFileCheck::Unreadable);
}

// A target of half a floppy. Wine tells no disk length
// (IOCTL_DISK_GET_LENGTH_INFO), so nothing is refused up front: the write
// that runs past the end comes back short with a full disk.
TEST(NTFloppy, AFullTargetFailsTheWrite) {
    Bar bar;
    TDiskWriteReport report;
    EXPECT_FALSE(WriteDiskImage(BaseImage(), "A:", bar, report));
    EXPECT_FALSE(report.Written);
    EXPECT_FALSE(report.Verified);
    EXPECT_EQ(report.Reason,
              "sector 1441 of the disk could not be written, the write from sector 1441 on came up short, 0 of 73728 "
              "bytes (112)");
    EXPECT_EQ(bar.positions.back(), 50);
}

// As with a write-protected floppy on Windows, the drive opens and its
// first write is refused (Windows says ERROR_WRITE_PROTECT, Wine access
// denied).
TEST(NTFloppy, AWriteProtectedTargetRefusesTheWrite) {
    Bar bar;
    TDiskWriteReport report;
    EXPECT_FALSE(WriteDiskImage(BaseImage(), "A:", bar, report));
    EXPECT_FALSE(report.Written);
    EXPECT_EQ(
        report.Reason,
        "sector 1 of the disk could not be written, the write from sector 1 on came up short, 0 of 73728 bytes (5)");
    EXPECT_EQ(bar.positions, std::vector<int>{0});
}

// No drive A: at all: the open fails, and the message carries the system's
// error number.
TEST(NTFloppy, NoDriveCannotBeOpened) {
    Bar bar;
    try {
        WriteDiskImage(BaseImage(), "A:", bar);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to open the specified drive (" + std::to_string(win::ERROR_FILE_NOT_FOUND) + ")");
    }
    EXPECT_EQ(bar.positions, std::vector<int>{0});
}

}  // namespace
}  // namespace tamrix
