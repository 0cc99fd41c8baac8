// SPDX-License-Identifier: GPL-3.0-or-later
// The floppy image writer on the fake platform: the calls of each path in
// order, the bytes that reach the drive, progress, and every failure.
#include <gtest/gtest.h>

#include <algorithm>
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

// A 1.44 MB disk is 2880 sectors of 512 bytes, which is 20 chunks of 73728 bytes or 144 sectors.
// The call counts and the 5 percent steps in the tests below rest on this even division.
constexpr std::size_t kFloppyBytes = 1474560;

// Since 512 * 13 is a multiple of 256, the first term alone would make every sector identical.
// Adding `i / 512` shifts each sector by one, so sector 0 starts with 0 and sector 1 with 1, and a
// chunk written to a neighbouring place shows up in the comparison.
std::string Pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 13 + i / 512) & 0xFF);
    return bytes;
}

// Records the bar's positions, and notes each step in the fake's call record
// so the moment of every update shows between the device calls.
class RecordingProgress : public TDiskProgress {
public:
    explicit RecordingProgress(FakePlatform& fake) : fake_(fake) {}
    void SetPosition(int position) override {
        positions.push_back(position);
        fake_.Note("SetPosition " + std::to_string(position));
    }
    void ProcessMessages() override {
        fake_.Note("ProcessMessages");
        // Throws a std::runtime_error out of the chosen call, counted from 1. The default of -1 is
        // never reached, because `pumps` only counts up from 0.
        if (++pumps == throwAtPump) throw std::runtime_error("from a handler");
    }
    void VerifyStarted() override { fake_.Note("VerifyStarted"); }
    std::vector<int> positions;
    int pumps = 0;
    int throwAtPump = -1;

private:
    // Not owned: the fake must outlive this object, so it is declared first wherever the two are
    // used together.
    FakePlatform& fake_;
};

// These lines are compared as whole strings with what the fake records, so a change to any
// argument of the call has to be made here too.
const std::string kOpenA = "CreateFileA \\\\.\\A: access=0xc0000000 share=3 disposition=3 flags=0xa0000000";
const std::string kOpenVWin32 = "CreateFileA \\\\.\\vwin32 access=0x0 share=0 disposition=0 flags=0x4000000";
const std::string kLock = "DeviceIoControl FSCTL_LOCK_VOLUME";
const std::string kUnlock = "DeviceIoControl FSCTL_UNLOCK_VOLUME";
const std::string kDismount = "DeviceIoControl FSCTL_DISMOUNT_VOLUME";
const std::string kDiskSize = "DeviceIoControl IOCTL_DISK_GET_LENGTH_INFO";

// `sector` counts from 0 and `drive` is 0 for A: and 1 for B:. The failure texts of the writer
// count sectors from 1 instead.
std::string Request(unsigned sector, unsigned sectors, unsigned drive = 0) {
    return "DeviceIoControl VWIN32_DIOC_DOS_INT26 drive=" + std::to_string(drive) +
           " sector=" + std::to_string(sector) + " sectors=" + std::to_string(sectors);
}

// Fixed to drive 0; the test that writes to B: spells out its own read line.
std::string ReadRequest(unsigned sector, unsigned sectors) {
    return "DeviceIoControl VWIN32_DIOC_DOS_INT25 drive=0 sector=" + std::to_string(sector) +
           " sectors=" + std::to_string(sectors);
}

std::vector<std::string> Repeat(const std::string& line, std::size_t times) {
    return std::vector<std::string>(times, line);
}

// The NT read-back of `bytes`: each chunk read where it lies.
std::vector<std::string> ReadBack(std::size_t bytes) {
    // The writes leave the file position behind the image, so each read is preceded by a move to
    // its absolute offset, starting with 0. For a full floppy this gives 20 pairs, the last one at
    // 1400832.
    std::vector<std::string> calls;
    for (std::size_t offset = 0; offset < bytes; offset += 73728) {
        calls.push_back("SetFilePointer " + std::to_string(offset));
        calls.push_back("ReadFile " + std::to_string(std::min<std::size_t>(73728, bytes - offset)));
    }
    return calls;
}

// Flattens single calls and repeated runs into one list, so an expected sequence can be written in
// the order it happens.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Common ground of the tests: a scratch folder, an image made on request and a fake platform that
// starts out on the NT path. `image_` names a file that does not exist until MakeImage is called,
// which the missing-image test relies on.
class FloppyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("floppyio_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        image_ = dir_ + "tamrix.img";
    }

    std::string MakeImage(std::size_t length) {
        contents_ = Pattern(length);
        // Binary mode keeps newline bytes of the pattern unchanged, and truncation lets a test
        // replace a long image with a shorter one. The temporary stream closes at the end of the
        // statement, so the file is complete before the writer opens it.
        std::ofstream(image_, std::ios::binary | std::ios::trunc) << contents_;
        return contents_;
    }

    // Holds for the rest of the test, as nothing here switches back. Loops over both paths on the
    // shared fake therefore take NT first.
    void Use9x() { fake_.SetPlatformId(win::VER_PLATFORM_WIN32_WINDOWS); }

    std::string Disk() const { return std::string(fake_.Disk().begin(), fake_.Disk().end()); }

    // The message of what WriteDiskImage raises, or "" when it returns.
    std::string MessageOf(const std::string& drive = "A:") {
        try {
            WriteDiskImage(image_, drive, progress_);
        } catch (const std::runtime_error& error) {
            // Only a raised error gives a text. A write that returns false also ends in "", so an
            // empty result does not prove success.
            return error.what();
        }
        return "";
    }

    // Declared before `scoped_` and `progress_`, which are both built from it, and so destroyed
    // after them.
    FakePlatform fake_;
    // WriteDiskImage takes no platform argument; this is what makes its calls land in `fake_`.
    ScopedPlatform scoped_{fake_};
    RecordingProgress progress_{fake_};
    std::string dir_;
    std::string image_;
    std::string contents_;
};

TEST_F(FloppyTest, NTPathWritesEveryChunkFlushesReadsItAllBackThenUnlocksDismountsAndCloses) {
    const std::string image = MakeImage(kFloppyBytes);
    TDiskWriteReport report;
    // A stale text in the report must be gone after a good write, so the writer has to clear a
    // report it is handed, not just fill it on failure.
    report.Reason = "left from before";
    ASSERT_TRUE(WriteDiskImage(image_, "A:", progress_, report));
    EXPECT_TRUE(report.Written && report.Verified);
    EXPECT_EQ(report.DifferentSector, std::nullopt);
    EXPECT_EQ(report.Reason, "");
    EXPECT_EQ(fake_.DeviceCalls(), Join({{kOpenA, kLock, kDiskSize},
                                         Repeat("WriteFile 73728", 20),
                                         {"FlushFileBuffers"},
                                         ReadBack(kFloppyBytes),
                                         {kUnlock, kDismount, "CloseHandle"}}));
    EXPECT_EQ(Disk(), image);
    EXPECT_EQ(fake_.OpenHandles(), 0u);
    // The bar runs twice: once as the chunks go out, once as they come back.
    ASSERT_EQ(progress_.positions.size(), 2 * 21u);
    for (std::size_t i = 1; i <= 20; ++i) {
        EXPECT_EQ(progress_.positions[i], static_cast<int>(i * 5)) << i;
        EXPECT_EQ(progress_.positions[21 + i], progress_.positions[i]) << i;
    }
    EXPECT_EQ(progress_.positions[21], 0);
    EXPECT_EQ(progress_.positions.back(), 100);

    // Progress and the pump come after each write and each read; the
    // read-back is announced once every write is on the medium; the image
    // file is closed before the volume is let go.
    const auto calls =
        fake_.CallsOf({"GetVersionExA", "CreateFileA", "DeviceIoControl", "WriteFile", "SetPosition", "ProcessMessages",
                       "Close", "CloseHandle", "FlushFileBuffers", "VerifyStarted", "ReadFile"});
    // The bar is set to 0 before the device is opened, so even a run that fails at once leaves a
    // position behind.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 8),
              (std::vector<std::string>{"GetVersionExA", "SetPosition 0", kOpenA, kLock, kDiskSize, "WriteFile 73728",
                                        "SetPosition 5", "ProcessMessages"}));
    const auto flush = std::find(calls.begin(), calls.end(), "FlushFileBuffers");
    // Stops the test here if there was no flush, since the iterator arithmetic below would
    // otherwise start from the end of the list.
    ASSERT_NE(flush, calls.end());
    // The image is closed ahead of the flush and closed once more at the very end, so the
    // read-back works on a second opening of it. SetFilePointer is not among the names asked for
    // above and does not show between the steps.
    EXPECT_EQ(std::vector<std::string>(flush - 3, flush + 5),
              (std::vector<std::string>{"SetPosition 100", "ProcessMessages", "Close " + image_, "FlushFileBuffers",
                                        "VerifyStarted", "SetPosition 0", "ReadFile 73728", "SetPosition 5"}));
    EXPECT_EQ(std::vector<std::string>(calls.end() - 6, calls.end()),
              (std::vector<std::string>{"SetPosition 100", "ProcessMessages", "Close " + image_, kUnlock, kDismount,
                                        "CloseHandle"}));
}

TEST_F(FloppyTest, NinetyFivePathMakesTwentyRequestsOf144Sectors) {
    Use9x();
    const std::string image = MakeImage(kFloppyBytes);
    TDiskWriteReport report;
    ASSERT_TRUE(WriteDiskImage(image_, "A:", progress_, report));
    EXPECT_TRUE(report.Written && report.Verified);
    std::vector<std::string> expected{kOpenVWin32};
    // 2736 is 19 * 144, the start of the twentieth request, which ends exactly at sector 2880. All
    // writes come before the first read, and this path has no lock, size query, flush or dismount.
    for (unsigned sector = 0; sector <= 2736; sector += 144) expected.push_back(Request(sector, 144));
    for (unsigned sector = 0; sector <= 2736; sector += 144) expected.push_back(ReadRequest(sector, 144));
    expected.push_back("CloseHandle");
    EXPECT_EQ(fake_.DeviceCalls(), expected);
    EXPECT_EQ(Disk(), image);
    const std::vector<int> run{0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
    std::vector<int> twice = run;
    twice.insert(twice.end(), run.begin(), run.end());
    EXPECT_EQ(progress_.positions, twice);
}

// An image that ends inside a chunk: the rest goes out as whole sectors.
struct TailCase {
    std::size_t length;
    bool nineX;
    std::vector<std::string> writes;
};

class TrailingPart : public FloppyTest, public ::testing::WithParamInterface<TailCase> {};

// Runs one length on one path and checks three things: the size of each write, the number of calls
// for the read-back, and the zeros that fill the last sector.
TEST_P(TrailingPart, IsWrittenPaddedToWholeSectors) {
    const TailCase& tail = GetParam();
    if (tail.nineX) Use9x();
    const std::string image = MakeImage(tail.length);
    ASSERT_TRUE(WriteDiskImage(image_, "A:", progress_));
    const auto requests = fake_.CallsOf({"DeviceIoControl"});
    // On the 9x path reads and writes are both DeviceIoControl calls, with the writes first, so
    // the list is cut to as many as the case expects.
    EXPECT_EQ(tail.nineX ? std::vector<std::string>(requests.begin(), requests.begin() + tail.writes.size())
                         : fake_.CallsOf({"WriteFile"}),
              tail.writes);
    // One read answers each write. The NT path adds four control calls: lock, size query, unlock
    // and dismount.
    EXPECT_EQ(fake_.CallsOf({"ReadFile", "DeviceIoControl"}).size(),
              tail.nineX ? 2 * tail.writes.size() : tail.writes.size() + 4);
    // Rounds up to whole sectors: 73728 + 700 bytes become 73728 + 1024. The filling must be
    // zeros, so bytes of the previous chunk left in a buffer would fail the comparison below.
    const std::size_t padded = (tail.length + 511) / 512 * 512;
    EXPECT_EQ(Disk(), image + std::string(padded - tail.length, '\0'));
    EXPECT_EQ(progress_.positions.back(), 100);
}

// The lengths cover a single byte, a short second chunk, a last chunk one sector under full size
// (143 * 512 = 73216), and both forms on the 9x path, where 1000 bytes take 2 sectors.
INSTANTIATE_TEST_SUITE_P(Lengths, TrailingPart,
                         ::testing::Values(TailCase{1, false, {"WriteFile 512"}},
                                           TailCase{73728 + 700, false, {"WriteFile 73728", "WriteFile 1024"}},
                                           TailCase{kFloppyBytes - 512, false,
                                                    Join({Repeat("WriteFile 73728", 19), {"WriteFile 73216"}})},
                                           TailCase{1000, true, {Request(0, 2)}},
                                           TailCase{73728 + 512, true, {Request(0, 144), Request(144, 1)}}),
                         [](const auto& tested) {
                             // Test names must be unique within the suite, and this one is built
                             // from length and path only. Two cases that share both would clash.
                             return std::to_string(tested.param.length) +
                                    (tested.param.nineX ? "_bytes_9x" : "_bytes_nt");
                         });

TEST_F(FloppyTest, NinetyFivePathWritesTheDriveTheLetterNames) {
    Use9x();
    MakeImage(512);
    ASSERT_TRUE(WriteDiskImage(image_, "B:", progress_));
    ASSERT_TRUE(WriteDiskImage(image_, "a:", progress_));
    // Both runs are in the one record, each a write followed by its read-back. The lower-case
    // letter must give the same drive number as the upper-case one.
    EXPECT_EQ(
        fake_.CallsOf({"DeviceIoControl"}),
        (std::vector<std::string>{Request(0, 1, 1), "DeviceIoControl VWIN32_DIOC_DOS_INT25 drive=1 sector=0 sectors=1",
                                  Request(0, 1, 0), ReadRequest(0, 1)}));
}

TEST_F(FloppyTest, NTPathOpensTheVolumeOfTheDriveGiven) {
    MakeImage(512);
    ASSERT_TRUE(WriteDiskImage(image_, "B:", progress_));
    EXPECT_EQ(fake_.CallsOf({"CreateFileA"}).front(),
              "CreateFileA \\\\.\\B: access=0xc0000000 share=3 disposition=3 flags=0xa0000000");
}

TEST_F(FloppyTest, MissingImageRaisesBeforeAnyDeviceIsOpened) {
    // No image is made here. The fake's record is not cleared between the passes, so the empty
    // list covers both paths.
    for (bool nineX : {false, true}) {
        if (nineX) Use9x();
        EXPECT_EQ(MessageOf(), "Specified file image does not exist");
        EXPECT_EQ(fake_.DeviceCalls(), std::vector<std::string>{});
        EXPECT_EQ(progress_.positions.back(), 0);
    }
}

TEST_F(FloppyTest, DeviceThatCannotBeOpenedRaisesWithTheCode) {
    MakeImage(kFloppyBytes);
    fake_.FailCreateFileA(win::ERROR_NOT_READY);
    EXPECT_EQ(MessageOf(), "Unable to open the specified drive (21)");
    Use9x();
    // The failure is set anew for the second run, with another code, so the message must carry the
    // code of its own open.
    fake_.FailCreateFileA(win::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(MessageOf(), "Unable to open Windows9x VWIN32 Device (2)");
    // With no handle obtained there is nothing to close, so even CloseHandle must be absent, over
    // both runs.
    EXPECT_EQ(fake_.CallsOf({"WriteFile", "DeviceIoControl", "CloseHandle"}), std::vector<std::string>{});
}

TEST_F(FloppyTest, RefusedLockStillDismountsAndReportsTheLockError) {
    MakeImage(kFloppyBytes);
    fake_.RefuseLock(win::ERROR_LOCK_VIOLATION);
    EXPECT_EQ(MessageOf(), "Failed to lock destination drive (33)");
    // The error code is fetched before the dismount, which could replace it. There is no unlock in
    // the list, because the lock was never held.
    EXPECT_EQ(fake_.DeviceCalls(), (std::vector<std::string>{kOpenA, kLock, "GetLastError", kDismount, "CloseHandle"}));
    EXPECT_EQ(fake_.OpenHandles(), 0u);
    EXPECT_EQ(progress_.positions, std::vector<int>{0});
}

TEST_F(FloppyTest, ShortOrFailedDeviceWriteGivesFalseAfterTheFullCleanUp) {
    // Two ways to fall short: the call reports no error but takes only 5000 bytes, or it fails
    // with code 19 and takes none.
    for (std::uint32_t error : {win::ERROR_SUCCESS, win::ERROR_WRITE_PROTECT}) {
        SCOPED_TRACE(error);
        // A fresh fake for each pass starts its write count and call record from zero; it stands
        // in front of the fixture's own fake until the pass ends.
        FakePlatform fake;
        ScopedPlatform scoped(fake);
        RecordingProgress progress(fake);
        MakeImage(kFloppyBytes);
        // The index counts from 0, so this is the fourth write, which starts at sector 3 * 144 =
        // 432, reported as 433. 5000 bytes hold 9 whole sectors, so the first one not fully
        // written is 432 + 9 = 441, reported as 442.
        fake.CutDeviceWrite(3, error ? 0 : 5000, error);
        TDiskWriteReport report;
        EXPECT_FALSE(WriteDiskImage(image_, "A:", progress, report));
        EXPECT_FALSE(report.Written);
        EXPECT_EQ(report.Reason,
                  error ? "sector 433 of the disk could not be written, the write from sector 433 on came up "
                          "short, 0 of 73728 bytes (19)"
                        : "sector 442 of the disk could not be written, the write from sector 433 on came up "
                          "short, 5000 of 73728 bytes (0)");
        EXPECT_EQ(fake.DeviceCalls(), Join({{kOpenA, kLock, kDiskSize},
                                            Repeat("WriteFile 73728", 4),
                                            {"GetLastError", kUnlock, kDismount, "CloseHandle"}}));
        EXPECT_EQ(progress.positions.size(), 4u);  // 0 and the three chunks that went out whole
    }
}

TEST_F(FloppyTest, RefusedRequestOrCarryGivesFalseAndClosesTheDevice) {
    Use9x();
    MakeImage(kFloppyBytes);
    // The third request, counted from 0, comes back with the carry set. It starts at sector 288,
    // reported as 289, and the reason holds no error code, unlike the NT texts.
    fake_.SetCarry(2);
    TDiskWriteReport report;
    EXPECT_FALSE(WriteDiskImage(image_, "A:", progress_, report));
    EXPECT_FALSE(report.Written);
    EXPECT_EQ(report.Reason, "the absolute-sector write from sector 289 failed");
    EXPECT_EQ(fake_.DeviceCalls(), (std::vector<std::string>{kOpenVWin32, Request(0, 144), Request(144, 144),
                                                             Request(288, 144), "CloseHandle"}));
    fake_.ClearCalls();
    // Clearing the record does not restart the fake's count of requests. The first run used
    // numbers 0 to 2, so the next one begins at 3.
    fake_.FailRequest(3 + 1, win::ERROR_GEN_FAILURE);  // the second request of the next run
    EXPECT_FALSE(WriteDiskImage(image_, "A:", progress_));
    EXPECT_EQ(fake_.DeviceCalls(),
              (std::vector<std::string>{kOpenVWin32, Request(0, 144), Request(144, 144), "CloseHandle"}));
    EXPECT_EQ(fake_.OpenHandles(), 0u);
}

// An image with nothing to give is a failed write, on both paths, and
// whatever was opened is let go in order.
TEST_F(FloppyTest, EmptyOrUnreadableImageGivesFalse) {
    for (bool nineX : {false, true}) {
        SCOPED_TRACE(nineX ? "9x" : "NT");
        // The two lists differ in where the image matters. It is opened after the lock but before
        // the size query, so an image that cannot be opened skips that query, while an empty one
        // is only refused after it.
        const std::vector<std::string> emptyCalls =
            nineX ? std::vector<std::string>{kOpenVWin32, "CloseHandle"}
                  : std::vector<std::string>{kOpenA, kLock, kDiskSize, kUnlock, kDismount, "CloseHandle"};
        const std::vector<std::string> unreadableCalls =
            nineX ? std::vector<std::string>{kOpenVWin32, "GetLastError", "CloseHandle"}
                  : std::vector<std::string>{kOpenA, kLock, "GetLastError", kUnlock, kDismount, "CloseHandle"};
        FakePlatform fake;
        ScopedPlatform scoped(fake);
        RecordingProgress progress(fake);
        if (nineX) fake.SetPlatformId(win::VER_PLATFORM_WIN32_WINDOWS);

        MakeImage(0);
        TDiskWriteReport report;
        EXPECT_FALSE(WriteDiskImage(image_, "A:", progress, report));
        EXPECT_EQ(report.Reason, "the image is empty");
        EXPECT_EQ(fake.DeviceCalls(), emptyCalls);
        EXPECT_EQ(progress.positions, std::vector<int>{0});

        // Without this the second list would follow the first in the record. The report is used
        // again on purpose of the check below: its reason must be the new one.
        fake.ClearCalls();
        MakeImage(kFloppyBytes);
        // The file exists, so this is not the missing-image case that raises; a refused open
        // returns false with the code in the reason.
        fake.FailOpenRead(image_, win::ERROR_ACCESS_DENIED);
        EXPECT_FALSE(WriteDiskImage(image_, "A:", progress, report));
        EXPECT_EQ(report.Reason, "the image could not be opened (5)");
        EXPECT_EQ(fake.DeviceCalls(), unreadableCalls);
        EXPECT_EQ(fake.OpenHandles(), 0u);
    }
}

TEST_F(FloppyTest, ReadErrorPartWayGivesFalseAfterTheCleanUp) {
    MakeImage(kFloppyBytes);
    // The error lies 100 bytes into the fourth chunk. Those 100 bytes must not go out as a short
    // write, so exactly three writes are expected before the clean-up.
    fake_.FailFileReads(image_, 3 * 73728 + 100);
    EXPECT_FALSE(WriteDiskImage(image_, "A:", progress_));
    EXPECT_EQ(fake_.DeviceCalls(), Join({{kOpenA, kLock, kDiskSize},
                                         Repeat("WriteFile 73728", 3),
                                         {"GetLastError", kUnlock, kDismount, "CloseHandle"}}));
}

// An exception from a progress handler must not leave WriteDiskImage, or the volume would stay
// locked and its handle open. It turns into a false result, unlike a device that cannot be opened,
// which raises.
TEST_F(FloppyTest, ErrorOutOfTheMessagePumpEndsTheCopyAsAFailure) {
    for (bool nineX : {false, true}) {
        SCOPED_TRACE(nineX ? "9x" : "NT");
        FakePlatform fake;
        ScopedPlatform scoped(fake);
        RecordingProgress progress(fake);
        if (nineX) fake.SetPlatformId(win::VER_PLATFORM_WIN32_WINDOWS);
        MakeImage(kFloppyBytes);
        progress.throwAtPump = 2;
        EXPECT_FALSE(WriteDiskImage(image_, "A:", progress));
        // The pump runs after each chunk, so two writes are out when the second call throws, and
        // no read-back follows. NT adds lock, size query, unlock and dismount.
        EXPECT_EQ(fake.CallsOf({"WriteFile", "DeviceIoControl"}).size(), nineX ? 2u : 2u + 4u);
        EXPECT_EQ(fake.DeviceCalls().back(), "CloseHandle");
        EXPECT_EQ(fake.OpenHandles(), 0u);
    }
}

TEST_F(FloppyTest, WithoutTheNTFamilyThe9xPathIsTaken) {
    MakeImage(512);
    // An id that is neither NT nor 9x shows that the choice is made by asking for NT, with
    // everything else falling to the 9x path.
    fake_.SetPlatformId(0);  // Win32s
    EXPECT_TRUE(WriteDiskImage(image_, "A:", progress_));
    EXPECT_EQ(fake_.CallsOf({"CreateFileA"}), std::vector<std::string>{kOpenVWin32});
}

}  // namespace
}  // namespace tamrix
