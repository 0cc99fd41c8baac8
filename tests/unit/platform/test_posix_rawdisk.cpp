// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: of the POSIX platform on virtual floppy files, read back with mtools.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "floppy/floppyio.h"
#include "kernel_fixtures.h"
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

std::string Prog(std::string native) {
    for (char& c : native)
        if (c == '/') c = '\\';
    return native;
}

class RawDiskTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::MakeScratchDir(std::string("rawdisk_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        floppy = dir + "floppy.img";
        if (const char* old = std::getenv("TAMRIX_DRIVE_A")) saved = old;
        ::setenv("TAMRIX_DRIVE_A", floppy.c_str(), 1);
    }
    void TearDown() override {
        if (saved)
            ::setenv("TAMRIX_DRIVE_A", saved->c_str(), 1);
        else
            ::unsetenv("TAMRIX_DRIVE_A");
    }

    // A blank FAT12 floppy with an empty "config" folder, as the base image has.
    std::string MakeBaseImage() {
        const std::string image = dir + "base.img";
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
    EXPECT_EQ(fs::status(floppy).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    for (std::uint32_t offset = 0; offset < kFloppyBytes; offset += kChunk) {
        std::uint32_t written = 0;
        ASSERT_TRUE(platform.WriteFile(handle, image.data() + offset, kChunk, &written));
        ASSERT_EQ(written, kChunk);
    }
    std::uint32_t returned = 0;
    EXPECT_TRUE(platform.DeviceIoControl(handle, win::FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned));
    EXPECT_TRUE(platform.DeviceIoControl(handle, win::FSCTL_DISMOUNT_VOLUME, nullptr, 0, nullptr, 0, &returned));
    EXPECT_TRUE(platform.CloseHandle(handle));

    EXPECT_TRUE(ReadAll(floppy) == image);
    EXPECT_EQ(Shell("fsck.fat -n " + floppy).first, 0);
}

TEST_F(RawDiskTest, OnlyDriveAOpensAndOnlyALockedDriveIsWritten) {
    for (const std::string name : {"\\\\.\\B:", "\\\\.\\vwin32", "\\\\.\\A:\\x", "A:", "\\\\.\\AB:"}) {
        EXPECT_EQ(platform.CreateFileA(name, 0, 0, win::OPEN_EXISTING, 0), INVALID_HANDLE_VALUE) << name;
        EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(fs::exists(floppy));

    const RawHandle handle = platform.CreateFileA("\\\\.\\a:", 0, 0, win::OPEN_EXISTING, 0);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    std::uint32_t written = 99;
    EXPECT_FALSE(platform.WriteFile(handle, "x", 1, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_ACCESS_DENIED);
    EXPECT_EQ(fs::file_size(floppy), 0u);

    std::uint32_t returned = 0;
    EXPECT_FALSE(platform.DeviceIoControl(handle, win::VWIN32_DIOC_DOS_INT26, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(platform.DeviceIoControl(handle, win::FSCTL_UNLOCK_VOLUME, nullptr, 0, nullptr, 0, &returned));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_LOCKED);
    EXPECT_TRUE(platform.CloseHandle(handle));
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
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(platform.GetVersionExA(info));
    EXPECT_EQ(info.dwPlatformId, win::VER_PLATFORM_WIN32_NT);
}

TEST_F(RawDiskTest, CopyToFloppyReplacesAFileInsideTheFatVolume) {
    fs::copy_file(MakeBaseImage(), floppy);
    const std::string cfg = dir + "tamrix.cfg";
    WriteAll(cfg, "HOSTNAME=first\n");
    ASSERT_TRUE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false)) << platform.GetLastError();
    WriteAll(cfg, "LAN_IP=192.168.1.254\nADMIN_AUTH=abc\n");
    ASSERT_TRUE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false)) << platform.GetLastError();
    EXPECT_EQ(Shell("mtype -i " + floppy + " ::/config/tamrix.cfg"),
              std::make_pair(0, std::string("LAN_IP=192.168.1.254\nADMIN_AUTH=abc\n")));

    const std::string tgz(300000, '\x1f');
    WriteAll(dir + "modules.tgz", tgz);
    ASSERT_TRUE(platform.CopyFile(Prog(dir + "modules.tgz"), "A:\\modules.tgz", false));
    EXPECT_TRUE(Shell("mtype -i " + floppy + " ::/modules.tgz").second == tgz);

    EXPECT_FALSE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", true));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_FILE_EXISTS);
    EXPECT_EQ(Shell("fsck.fat -n " + floppy).first, 0);
}

// mtools reads "@@offset" and other marks into a name it is given, and
// opens the name again: the copy must land in the very file that was checked.
TEST_F(RawDiskTest, CopyLandsInTheCheckedFileWhateverItsName) {
    const std::string neighbour = dir + "victim.img";
    fs::copy_file(MakeBaseImage(), neighbour);
    const std::string neighbourBefore = ReadAll(neighbour);
    const std::string cfg = dir + "tamrix.cfg";
    WriteAll(cfg, "HOSTNAME=tamrix\n");
    for (const std::string name : {"victim.img@@0", "victim.img@@512", "$HOME.img", "~victim.img"}) {
        const std::string target = dir + name;
        fs::copy_file(dir + "base.img", target, fs::copy_options::overwrite_existing);
        ::setenv("TAMRIX_DRIVE_A", target.c_str(), 1);
        ASSERT_TRUE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false)) << name;
        fs::copy_file(target, dir + "check.img", fs::copy_options::overwrite_existing);
        EXPECT_EQ(Shell("mtype -i " + dir + "check.img ::/config/tamrix.cfg"),
                  std::make_pair(0, std::string("HOSTNAME=tamrix\n")))
            << name;
        EXPECT_TRUE(ReadAll(neighbour) == neighbourBefore) << name;
    }
}

// A link swapped after the check (here by the tool's own start) must not
// redirect the copy: the tool writes through the descriptor that was checked.
TEST_F(RawDiskTest, LinkSwappedAfterTheCheckDoesNotRedirectTheCopy) {
    const std::string real = dir + "real.img", decoy = dir + "decoy.img";
    fs::copy_file(MakeBaseImage(), real);
    fs::copy_file(dir + "base.img", decoy);
    const std::string decoyBefore = ReadAll(decoy);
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

    const std::string cfg = dir + "tamrix.cfg";
    WriteAll(cfg, "HOSTNAME=tamrix\n");
    ASSERT_TRUE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false)) << platform.GetLastError();
    EXPECT_EQ(fs::read_symlink(floppy), decoy);  // the swap did happen
    EXPECT_EQ(Shell("mtype -i " + real + " ::/config/tamrix.cfg"), std::make_pair(0, std::string("HOSTNAME=tamrix\n")));
    EXPECT_TRUE(ReadAll(decoy) == decoyBefore);
}

TEST_F(RawDiskTest, CopyToFloppyFailsWithAWindowsErrorAndWritesNothing) {
    fs::copy_file(MakeBaseImage(), floppy);
    const std::string cfg = dir + "tamrix.cfg";
    WriteAll(cfg, "X=1\n");
    WriteAll(dir + "huge", std::string(1500000, 'h'));
    const std::string before = ReadAll(floppy);
    struct Case {
        std::string source;
        std::string target;
        std::uint32_t error;
    } cases[] = {
        {cfg, "a:\\packages\\tamrix.cfg", win::ERROR_PATH_NOT_FOUND},  // no folder is ever created
        {cfg, "a:\\config\\deeper\\tamrix.cfg", win::ERROR_PATH_NOT_FOUND},
        {dir + "none", "a:\\packages", win::ERROR_FILE_NOT_FOUND},
        {dir, "a:\\packages", win::ERROR_ACCESS_DENIED},  // a folder is no file
        {cfg, "a:\\", win::ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform.CopyFile(Prog(c.source), c.target, false)) << c.target;
        EXPECT_EQ(platform.GetLastError(), c.error) << c.target;
    }
    EXPECT_TRUE(ReadAll(floppy) == before);

    EXPECT_FALSE(platform.CopyFile(Prog(dir + "huge"), "a:\\modules.tgz", false));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_DISK_FULL);
    EXPECT_NE(Shell("mdir -i " + floppy + " -b ::/modules.tgz").first, 0);

    WriteAll(floppy, std::string(kFloppyBytes, '\0'));  // no FAT volume on it
    EXPECT_FALSE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_DOS_DISK);
    fs::remove(floppy);
    EXPECT_FALSE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false));
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_READY);
    EXPECT_FALSE(fs::exists(floppy));
}

// Under one hold the copies share the volume they load at the first one; a
// copy that fails must leave nothing of itself in what the next one writes.
TEST_F(RawDiskTest, CopiesUnderAHoldShareTheVolumeAndAFailedOneLeavesNoTrace) {
    fs::copy_file(MakeBaseImage(), floppy);
    const std::string cfg = dir + "tamrix.cfg", packages = dir + "packages";
    WriteAll(cfg, "X=1\n");
    WriteAll(packages, "ppp\n");
    WriteAll(dir + "huge", std::string(1500000, 'h'));
    std::string volume;
    {
        DriveHoldRefusal refusal;
        const auto hold = platform.HoldDriveA(kDriveA, refusal, DriveUse::Build);
        ASSERT_TRUE(hold) << refusal.Code;
        ASSERT_TRUE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false)) << platform.GetLastError();
        // mcopy fills the volume's free clusters before it finds the disk full.
        EXPECT_FALSE(platform.CopyFile(Prog(dir + "huge"), "a:\\modules.tgz", false));
        EXPECT_EQ(platform.GetLastError(), win::ERROR_DISK_FULL);
        EXPECT_FALSE(platform.CopyFile(Prog(cfg), "a:\\nowhere\\tamrix.cfg", false));
        EXPECT_EQ(platform.GetLastError(), win::ERROR_PATH_NOT_FOUND);
        ASSERT_TRUE(platform.CopyFile(Prog(packages), "a:\\packages", false)) << platform.GetLastError();
        // Read while the hold keeps everyone else out (another reader would wait for it).
        ASSERT_EQ(platform.ReadDriveAVolume(volume), VolumeRead::Read);
    }
    EXPECT_TRUE(volume == ReadAll(floppy));
    EXPECT_EQ(Shell("mtype -i " + floppy + " ::/config/tamrix.cfg"), std::make_pair(0, std::string("X=1\n")));
    EXPECT_EQ(Shell("mtype -i " + floppy + " ::/packages"), std::make_pair(0, std::string("ppp\n")));
    EXPECT_NE(Shell("mdir -i " + floppy + " -b ::/modules.tgz").first, 0);
    EXPECT_EQ(Shell("fsck.fat -n " + floppy + " >/dev/null").first, 0);

    fs::remove(floppy);
    EXPECT_EQ(platform.ReadDriveAVolume(volume), VolumeRead::Failed);
    EXPECT_EQ(platform.GetLastError(), win::ERROR_NOT_READY);
}

// Another program that ignores the claim writes the boot sector, a FAT or a
// folder while the copies run (here through the file behind a loop device):
// the read-back of the files refuses the disk and names the sector, though
// every file still reads back as written.
TEST_F(RawDiskTest, ADiskWrittenByAnotherProgramDuringTheCopiesIsRefused) {
    ScopedPlatform scope(platform);
    const std::string base = MakeBaseImage();
    const std::string cfg = dir + "tamrix.cfg", backing = dir + "backing.img";
    WriteAll(cfg, "X=1\n");
    const struct {
        const char* what;
        std::optional<std::uint32_t> sector;  // 0-based; nothing: no other program
    } cases[] = {{"nobody", std::nullopt},
                 {"the boot sector", 0},
                 {"the second FAT", 10},
                 {"the root folder", 20},
                 {"the config folder", 33}};
    for (const auto& c : cases) {
        WriteAll(backing, std::string(kFloppyBytes, '\0'));
        const test::LoopDevice loop(backing);
        ::setenv("TAMRIX_DRIVE_A", loop.Path().c_str(), 1);
        DriveHoldRefusal refusal;
        const auto hold = platform.HoldDriveA(kDriveA, refusal, DriveUse::Build);
        ASSERT_TRUE(hold) << refusal.Code;
        TNoDiskProgress progress;
        TDiskWriteReport report;
        ASSERT_TRUE(WriteDiskImage(Prog(base), "A:", progress, report)) << report.Reason;
        ASSERT_TRUE(platform.CopyFile(Prog(cfg), "a:\\config\\tamrix.cfg", false)) << platform.GetLastError();
        if (c.sector) {
            const int other = ::open(backing.c_str(), O_WRONLY);
            ASSERT_GE(other, 0);
            const std::string scribble(512, 'X');
            ASSERT_EQ(::pwrite(other, scribble.data(), scribble.size(), *c.sector * 512), 512);
            ::close(other);
        }
        std::string volume;
        if (!c.sector) {
            EXPECT_EQ(platform.ReadDriveAVolume(volume), VolumeRead::Read) << c.what;
            EXPECT_TRUE(volume == ReadAll(backing)) << c.what;
            continue;
        }
        EXPECT_EQ(platform.ReadDriveAVolume(volume), VolumeRead::Failed) << c.what;
        EXPECT_EQ(platform.GetLastError(), win::ERROR_MEDIA_CHANGED) << c.what;
        EXPECT_NE(platform.LastErrorReason().find("Sector " + std::to_string(*c.sector + 1) + " of the disk"),
                  std::string::npos)
            << c.what << ": " << platform.LastErrorReason();
    }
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
