// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: of the POSIX platform on virtual floppy files, read back with mtools.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "paths.h"
#include "platform/posix/posix_platform.h"
#include "shell.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFloppyBytes = 1474560;
constexpr std::uint32_t kChunk = 10240;
const std::string kRawDriveA = "\\\\.\\A:";

using test::ReadAll;
using test::Shell;
using test::WriteAll;

class RawDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::MakeScratchDir(std::string("rawdisk_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        floppy = dir + "floppy.img";
        // Copied before the variable is changed, because getenv's pointer may not survive that. No
        // value means the variable was unset.
        if (const char* old = std::getenv("TAMRIX_DRIVE_A")) saved = old;
        ::setenv("TAMRIX_DRIVE_A", floppy.c_str(), 1);
    }
    // GoogleTest calls this after a fatal assertion too, so tests may change or unset
    // TAMRIX_DRIVE_A without restoring it themselves.
    void TearDown() override {
        if (saved)
            ::setenv("TAMRIX_DRIVE_A", saved->c_str(), 1);
        else
            ::unsetenv("TAMRIX_DRIVE_A");
    }

    // A blank FAT12 floppy with an empty "config" folder, as the base image has.
    std::string MakeBaseImage() {
        const std::string image = dir + "base.img";
        // -C creates the image file, -f 1440 sets its size in KiB, and "::" is mtools' name for
        // the image given with -i.
        EXPECT_EQ(Shell("mformat -i " + image + " -C -f 1440 ::").first, 0);
        EXPECT_EQ(Shell("mmd -i " + image + " ::/config").first, 0);
        return image;
    }

    RawHandle OpenAndLock() {
        RawHandle handle = platform.CreateFileA(kRawDriveA, win::GENERIC_READ | win::GENERIC_WRITE,
                                                win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, win::OPEN_EXISTING, 0);
        EXPECT_NE(handle, INVALID_HANDLE_VALUE) << platform.GetLastError();
        std::uint32_t returned = 0;
        EXPECT_TRUE(platform.DeviceIoControl(handle, win::FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &returned))
            << platform.GetLastError();
        return handle;
    }

    // Puts `text` into `image` as its config/tamrix.cfg, as a build composes its disk.
    void PutConfig(const std::string& image, const std::string& text) {
        WriteAll(dir + "tamrix.cfg", text);
        EXPECT_EQ(Shell("mcopy -o -i " + image + " " + dir + "tamrix.cfg ::/config/tamrix.cfg").first, 0) << image;
    }

    // The file as the platform reads it off drive A:, or the error that stopped it.
    std::string ReadOffFloppy(const std::string& floppyPath) {
        const auto file = platform.OpenRead(floppyPath);
        if (!file) return "error " + std::to_string(platform.GetLastError());
        std::string contents;
        char buffer[4096];
        for (std::int64_t n; (n = file->Read(buffer, sizeof buffer)) > 0;)
            contents.append(buffer, static_cast<std::size_t>(n));
        return contents;
    }

    // Hands the outcome back instead of expecting success, for the cases where a refusal is the
    // right answer. The caller reads GetLastError straight afterwards.
    bool Lock(RawHandle handle) {
        std::uint32_t returned = 0;
        return platform.DeviceIoControl(handle, win::FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &returned);
    }

    PosixPlatform platform;
    std::string dir, floppy;
    std::optional<std::string> saved;
};

TEST_F(RawDiskTest, ImageWrittenInChunksLandsOnANewVirtualFloppy) {
    const std::string image = ReadAll(MakeBaseImage());
    ASSERT_EQ(image.size(), kFloppyBytes);
    ASSERT_FALSE(fs::exists(floppy));

    const RawHandle handle = OpenAndLock();
    // The file did not exist before, so opening the drive created it, readable and writable by the
    // owner alone.
    EXPECT_EQ(fs::status(floppy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    for (std::uint32_t offset = 0; offset < kFloppyBytes; offset += kChunk) {
        std::uint32_t written = 0;
        ASSERT_TRUE(platform.WriteFile(handle, image.data() + offset, kChunk, &written));
        ASSERT_EQ(written, kChunk);
    }
    // The drive is released in the order unlock, dismount, close, and each step has to succeed.
    // The file is compared only after that.
    std::uint32_t returned = 0;
    EXPECT_TRUE(platform.DeviceIoControl(handle, win::FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned));
    EXPECT_TRUE(platform.DeviceIoControl(handle, win::FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &returned));
    EXPECT_TRUE(platform.CloseHandle(handle));

    // EXPECT_TRUE on the comparison, not EXPECT_EQ, so that a difference does not print two binary
    // images of 1.4 MB.
    EXPECT_TRUE(ReadAll(floppy) == image);
    // -n only checks and changes nothing; status 0 means that no errors were found.
    EXPECT_EQ(Shell("fsck.fat -n " + floppy).first, 0);
}

TEST_F(RawDiskTest, OnlyDriveAOpensAndOnlyALockedDriveIsWritten) {
    // Near misses of the one accepted name: another letter, another device, a path behind the
    // drive, no device prefix, and two letters. None of them may create the virtual floppy, as
    // checked after the loop.
    for (const std::string name : {"\\\\.\\B:", "\\\\.\\vwin32", "\\\\.\\A:\\x", "A:", "\\\\.\\AB:"}) {
        EXPECT_EQ(platform.CreateFileA(name, 0, 0, win::OPEN_EXISTING, 0), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(fs::exists(floppy));

    // The drive letter is accepted in lower case too. The handle is deliberately left unlocked for
    // the checks that follow.
    const RawHandle handle = platform.CreateFileA("\\\\.\\a:", 0, 0, win::OPEN_EXISTING, 0);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    // Starts at 99 to show that a refused write sets the count to 0 and does not just leave it
    // alone.
    std::uint32_t written = 99;
    EXPECT_FALSE(platform.WriteFile(handle, "x", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs::file_size(floppy), 0u);

    std::uint32_t returned = 0;
    EXPECT_FALSE(platform.DeviceIoControl(handle, win::VWIN32_DIOC_DOS_INT26, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(platform.DeviceIoControl(handle, win::FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned));
    // Unlocking a drive that was never locked is an error of its own, distinct from an invalid
    // handle.
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_LOCKED);
    EXPECT_TRUE(platform.CloseHandle(handle));
    // After the first close the handle is dead: a second close and a lock request must both fail
    // as an invalid handle.
    EXPECT_FALSE(platform.CloseHandle(handle));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(platform.DeviceIoControl(handle, win::FSCTL_LOCK_VOLUME, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_INVALID_HANDLE);
}

TEST_F(RawDiskTest, MissingDefaultDeviceIsNoDriveAndIsNeverCreated) {
    ::unsetenv("TAMRIX_DRIVE_A");
    if (fs::exists("/dev/fd0")) GTEST_SKIP() << "this machine has a floppy drive";
    EXPECT_EQ(DriveATargetOf(kDriveA), "/dev/fd0");
    EXPECT_EQ(platform.CreateFileA(kRawDriveA, 0, 0, win::OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists("/dev/fd0"));
}

TEST_F(RawDiskTest, LockRefusesATargetLargerThanAFloppyOrHeldByAnother) {
    struct Case {
        std::uintmax_t size;
        bool heldElsewhere;
        std::uint32_t refusal;  // 0: the lock is granted
    } cases[] = {
        {kFloppyBytes, false, 0},
        {kLargestFloppyTarget, false, 0},
        {kLargestFloppyTarget + 1, false, win::ERROR_FILE_TOO_LARGE},
        {1024u * 1024 * 1024, false, win::ERROR_FILE_TOO_LARGE},
        {kFloppyBytes, true, win::ERROR_LOCK_VIOLATION},
    };
    for (const Case& c : cases) {
        fs::remove(floppy);
        WriteAll(floppy, "");
        fs::resize_file(floppy, c.size);
        // Another open description of the file, as another program holds it.
        const int other = ::open(floppy.c_str(), O_RDONLY);
        if (c.heldElsewhere) {
            ASSERT_EQ(::flock(other, LOCK_EX), 0);
        }

        const RawHandle handle = platform.CreateFileA(kRawDriveA, 0, 0, win::OPEN_EXISTING, 0);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        EXPECT_EQ(Lock(handle), c.refusal == 0) << c.size;
        if (c.refusal != 0) {
            EXPECT_EQ(platform.GetLastError(), c.refusal) << c.size;
            std::uint32_t written = 0;
            EXPECT_FALSE(platform.WriteFile(handle, "x", 1, &written));
        } else {
            // While we hold it, a second opener is refused in turn.
            const RawHandle second = platform.CreateFileA(kRawDriveA, 0, 0, win::OPEN_EXISTING, 0);
            EXPECT_FALSE(Lock(second));
            EXPECT_EQ(platform.GetLastError(), win::ERROR_LOCK_VIOLATION);
            EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
            platform.CloseHandle(second);
        }
        EXPECT_TRUE(platform.CloseHandle(handle));
        EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);  // closing released it
        ::close(other);
        EXPECT_EQ(fs::file_size(floppy), c.size);
    }
}

TEST_F(RawDiskTest, VersionIsTheNtFamily) {
    OSVersionInfoA info;
    // As in Win32, the caller states the size of the structure before the call.
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(platform.GetVersionExA(info));
    EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
}

// mtools reads "@@offset" and other marks into a name it is given, and
// opens the name again: a file read off the floppy must come from the very
// file that was checked.
TEST_F(RawDiskTest, ReadComesFromTheCheckedFileWhateverItsName) {
    const std::string base = MakeBaseImage(), neighbour = dir + "victim.img";
    fs::copy_file(base, neighbour);
    PutConfig(neighbour, "HOSTNAME=victim\n");
    PutConfig(base, "HOSTNAME=tamrix\n");
    for (const std::string name : {"victim.img@@0", "victim.img@@512", "$HOME.img", "~victim.img"}) {
        const std::string target = dir + name;
        fs::copy_file(base, target, fs::copy_options::overwrite_existing);
        ::setenv("TAMRIX_DRIVE_A", target.c_str(), 1);
        EXPECT_EQ(ReadOffFloppy("a:\\config\\tamrix.cfg"), "HOSTNAME=tamrix\n") << name;
    }
}

// A link swapped after the check (here by the tool's own start) must not
// redirect the read: the tool reads what came through the descriptor that
// was checked.
TEST_F(RawDiskTest, LinkSwappedAfterTheCheckDoesNotRedirectTheRead) {
    const std::string real = dir + "real.img", decoy = dir + "decoy.img";
    fs::copy_file(MakeBaseImage(), real);
    fs::copy_file(dir + "base.img", decoy);
    PutConfig(real, "HOSTNAME=tamrix\n");
    PutConfig(decoy, "HOSTNAME=decoy\n");
    fs::create_symlink(real, floppy);

    const std::string bin = dir + "bin/";
    fs::create_directory(bin);
    WriteAll(bin + "mcopy", "#!/bin/sh\nln -sfn " + decoy + " " + floppy + "\nexec /usr/bin/mcopy \"$@\"\n");
    fs::permissions(bin + "mcopy", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    ::setenv("PATH", (bin.substr(0, bin.size() - 1) + ":" + path).c_str(), 1);
    struct RestorePath {
        std::string path;
        ~RestorePath() { ::setenv("PATH", path.c_str(), 1); }
    } restore{path};

    EXPECT_EQ(ReadOffFloppy("a:\\config\\tamrix.cfg"), "HOSTNAME=tamrix\n");
    EXPECT_EQ(fs::read_symlink(floppy), decoy);  // the swap did happen
}

// A look at the disk's folders reads its file system alone: the folders and
// files read as from the whole volume, the files' own sectors stay zero.
TEST_F(RawDiskTest, TheFileSystemAloneIsReadForALookAtTheFolders) {
    fs::copy_file(MakeBaseImage(), floppy);
    WriteAll(dir + "notes", std::string(3000, 'n'));
    ASSERT_EQ(Shell("mmd -i " + floppy + " ::/config/deep && mcopy -i " + floppy + " " + dir +
                    "notes ::/config/deep/notes.txt")
                  .first,
              0);
    const std::string whole = ReadAll(floppy);
    std::string fileSystem;
    ASSERT_EQ(platform.ReadDriveAFileSystem(fileSystem), VolumeRead::Read) << platform.GetLastError();
    ASSERT_EQ(fileSystem.size(), whole.size());
    for (std::size_t sector = 0; sector < whole.size() / 512; ++sector) {
        const bool same = fileSystem.compare(sector * 512, 512, whole, sector * 512, 512) == 0;
        const bool zero = fileSystem.compare(sector * 512, 512, std::string(512, '\0')) == 0;
        // Up to the folders (boot sector, FATs, root, config, deep) as on the disk; past the 4 KB
        // block a file's unbuffered read takes them in, the notes' sectors (35 to 40) and the rest zero.
        if (sector <= 34) {
            EXPECT_TRUE(same) << sector;
        } else if (sector >= 40) {
            EXPECT_TRUE(zero) << sector;
        }
    }
}

}  // namespace
}  // namespace tamrix
