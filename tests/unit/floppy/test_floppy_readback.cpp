// SPDX-License-Identifier: GPL-3.0-or-later
// The image writer's promise that a disk it calls good is good, on the fake
// platform: a flush or dismount that fails, a sector that reads back
// different or not at all, and an image too large for the disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "floppy/floppyio.h"
#include "paths.h"

namespace tamrix {
namespace {

using test::FakePlatform;

constexpr std::size_t kFloppyBytes = 1474560;

class Positions : public TDiskProgress {
public:
    void SetPosition(int position) override { (verifying ? verify : write).push_back(position); }
    void ProcessMessages() override {}
    void VerifyStarted() override { verifying = true; }
    bool verifying = false;
    std::vector<int> write, verify;
};

class ReadBackTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("readback_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        image_ = dir_ + "tamrix.img";
    }

    void MakeImage(std::size_t length) {
        std::string bytes(length, '\0');
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i * 7 + i / 512);
        std::ofstream(image_, std::ios::binary | std::ios::trunc) << bytes;
    }

    bool Write(FakePlatform& fake, TDiskWriteReport& report, Positions& progress) {
        ScopedPlatform scoped(fake);
        return WriteDiskImage(image_, "A:", progress, report);
    }

    std::string dir_;
    std::string image_;
};

TEST_F(ReadBackTest, FlushOrDismountThatFailsFailsTheWrite) {
    MakeImage(kFloppyBytes);
    {
        FakePlatform fake;
        fake.FailFlush(win::ERROR_IO_DEVICE);
        TDiskWriteReport report;
        Positions progress;
        EXPECT_FALSE(Write(fake, report, progress));
        EXPECT_FALSE(report.Written);
        EXPECT_FALSE(report.Verified);
        EXPECT_EQ(report.Reason, "the written image could not be brought to the disk (1117)");
        EXPECT_EQ(fake.CallsOf({"ReadFile"}), std::vector<std::string>{});
        EXPECT_EQ(fake.DeviceCalls().back(), "CloseHandle");
        EXPECT_EQ(fake.OpenHandles(), 0u);
        EXPECT_FALSE(progress.verifying);
    }
    {
        FakePlatform fake;
        fake.FailDismount(win::ERROR_IO_DEVICE);
        TDiskWriteReport report;
        Positions progress;
        EXPECT_FALSE(Write(fake, report, progress));
        EXPECT_FALSE(report.Written);
        EXPECT_FALSE(report.Verified);
        EXPECT_EQ(report.Reason, "the dismount could not bring the image to the disk (1117)");
        EXPECT_EQ(fake.OpenHandles(), 0u);
    }
}

TEST_F(ReadBackTest, SectorThatReadsBackDifferentIsNamedOnBothPaths) {
    MakeImage(kFloppyBytes);
    for (bool nineX : {false, true}) {
        for (std::uint32_t sector : {0u, 19u, 20u, 1000u, 2879u}) {
            SCOPED_TRACE((nineX ? "9x sector " : "NT sector ") + std::to_string(sector));
            FakePlatform fake;
            if (nineX) fake.SetPlatformId(win::VER_PLATFORM_WIN32_WINDOWS);
            fake.ChangeOnReadBack(sector);
            TDiskWriteReport report;
            Positions progress;
            EXPECT_FALSE(Write(fake, report, progress));
            EXPECT_TRUE(report.Written);
            EXPECT_FALSE(report.Verified);
            EXPECT_EQ(report.DifferentSector, sector + 1);
            EXPECT_EQ(report.Reason,
                      "sector " + std::to_string(sector + 1) + " of the disk reads back different from the image");
            // The bar of the read-back stops before the chunk that differs.
            ASSERT_FALSE(progress.verify.empty());
            EXPECT_EQ(progress.verify.front(), 0);
            EXPECT_LT(progress.verify.back(), 100);
            EXPECT_EQ(progress.write.back(), 100);
            EXPECT_EQ(fake.OpenHandles(), 0u);
        }
    }
}

TEST_F(ReadBackTest, SectorThatCannotBeReadIsFoundWithinItsChunk) {
    MakeImage(kFloppyBytes);
    for (bool nineX : {false, true}) {
        SCOPED_TRACE(nineX ? "9x" : "NT");
        FakePlatform fake;
        if (nineX) fake.SetPlatformId(win::VER_PLATFORM_WIN32_WINDOWS);
        fake.FailSectorRead(1001, win::ERROR_CRC);
        TDiskWriteReport report;
        Positions progress;
        EXPECT_FALSE(Write(fake, report, progress));
        EXPECT_TRUE(report.Written);
        EXPECT_FALSE(report.Verified);
        EXPECT_EQ(report.DifferentSector, 1002u);
        EXPECT_EQ(report.Reason.rfind("sector 1002 of the disk could not be read back", 0), 0u) << report.Reason;
        if (!nineX) {
            EXPECT_NE(report.Reason.find("(23)"), std::string::npos) << report.Reason;
            // 1001 lies in the chunk of sectors 864 to 1007: the chunk, then sector by
            // sector from its start up to the bad one.
            const auto reads = fake.CallsOf({"ReadFile"});
            std::vector<std::string> expected{"ReadFile 73728"};
            expected.insert(expected.end(), 1001 - 864 + 1, "ReadFile 512");
            EXPECT_EQ(std::vector<std::string>(reads.end() - static_cast<std::ptrdiff_t>(expected.size()), reads.end()),
                      expected);
        }
    }
}

TEST_F(ReadBackTest, ImageLargerThanAnyFloppyOrThanTheDiskIsRefusedBeforeWriting) {
    struct Case {
        std::size_t image;
        std::optional<std::uint64_t> disk;
        bool nineX;
        bool written;
        std::string reason;
        std::string says = "";  // what the user reads beside the sentence
    } cases[] = {
        {2949121, 2949120, false, false, "the image holds 2949121 bytes, more than any floppy"},
        {2949121, std::nullopt, true, false, "the image holds 2949121 bytes, more than any floppy"},
        {kFloppyBytes + 1, kFloppyBytes, false, false, "the image holds 1474561 bytes, the disk only 1474560"},
        // Installation data that boot make 2.88 MB disks: the reason says where they fit.
        {2949120, kFloppyBytes, false, false, "the image holds 2949120 bytes, the disk only 1474560",
         "The disk holds only 1474560 bytes, fewer than the 2949120 bytes of the image. These installation data make "
         "2.88 MB floppies: they fit a 2.88 MB drive, or a new image file for a virtual machine."},
        {2949120, std::nullopt, false, true, ""},  // a disk that does not tell its size takes any floppy
        {2949120, 2949120, false, true, ""},
        {kFloppyBytes - 100, kFloppyBytes, false, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.image) + (c.nineX ? " 9x" : " NT"));
        MakeImage(c.image);
        FakePlatform fake;
        if (c.nineX) fake.SetPlatformId(win::VER_PLATFORM_WIN32_WINDOWS);
        fake.SetDiskSize(c.disk);
        TDiskWriteReport report;
        Positions progress;
        EXPECT_EQ(Write(fake, report, progress), c.written);
        EXPECT_EQ(report.Reason, c.reason);
        if (!c.says.empty()) {
            EXPECT_EQ(report.UserReason, c.says);
        }
        if (!c.written) {
            EXPECT_TRUE(fake.Disk().empty());
            EXPECT_EQ(fake.CallsOf({"WriteFile"}), std::vector<std::string>{});
            // Beyond any floppy, no device is even opened.
            if (c.image > kLargestImage) {
                EXPECT_EQ(fake.DeviceCalls(), std::vector<std::string>{});
            }
            EXPECT_EQ(fake.OpenHandles(), 0u);
        }
    }
}

// A device file never ends; the writer reads the image only as far as its
// length, so a link to /dev/zero writes nothing at all.
#if !defined(_WIN32)
// A device as the image, which only POSIX lets a file name stand for. A
// device is no image file: the platform refuses to open it for reading.
TEST_F(ReadBackTest, ImageThatNeverEndsIsNeverRead) {
    std::filesystem::create_symlink("/dev/zero", image_);
    FakePlatform fake;
    TDiskWriteReport report;
    Positions progress;
    EXPECT_FALSE(Write(fake, report, progress));
    EXPECT_EQ(report.Reason, "the image could not be opened (1920)");
    EXPECT_TRUE(fake.Disk().empty());
}
#endif

TEST_F(ReadBackTest, WriterThatRaisesLeavesItsMessageAsTheReason) {
    FakePlatform fake;
    fake.FailCreateFileA(win::ERROR_NOT_READY);
    TDiskWriteReport report;
    Positions progress;
    MakeImage(kFloppyBytes);
    EXPECT_THROW(Write(fake, report, progress), std::runtime_error);
    EXPECT_EQ(report.Reason, "Unable to open the specified drive (21)");
    std::filesystem::remove(image_);
    EXPECT_THROW(Write(fake, report, progress), std::runtime_error);
    EXPECT_EQ(report.Reason, "Specified file image does not exist");
    EXPECT_FALSE(report.Written);
}

}  // namespace
}  // namespace tamrix
