// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: targets that are in use, made for real: loop devices, ext2 mounts,
// bind mounts, another mount namespace, hard links, locks and other
// processes. Each is refused by the raw write and by a build's hold of the
// drive, and the file system underneath stays as it was.
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "floppy/floppyio.h"
#include "kernel_fixtures.h"
#include "paths.h"
#include "pipeline/buildpipeline.h"
#include "platform/posix/posix_inuse.h"
#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

using test::HeldByChild;
using test::LoopDevice;
using test::Mount;
using test::ReadAll;

class QuietBuild final : public TBuildObserver {
public:
    void StageStarted(TBuildStage) override {}
    void StageEnded(TBuildStage, bool) override {}
    void Progress(int) override {}
    void Pause(std::uint32_t) override {}
    void Message(TBuildMessageKind, const std::string&, const std::string&) override {}
};

class TargetInUseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::UsePrivateMountNamespace(); }

    void SetUp() override {
        dir = test::MakeScratchDir(std::string("target_") +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (const char* old = std::getenv("TAMRIX_DRIVE_A")) saved = old;
        config = dir + "tamrix.cfg";
        test::WriteAll(config, "HOSTNAME=tamrix\n");
    }
    void TearDown() override {
        if (saved)
            ::setenv("TAMRIX_DRIVE_A", saved->c_str(), 1);
        else
            ::unsetenv("TAMRIX_DRIVE_A");
    }

    // A small ext2 file system, as a user's mounted disk image.
    std::string Ext2Image(const std::string& name) {
        const std::string image = dir + name;
        EXPECT_EQ(test::Run("mkfs.ext2 -q -F -b 1024 '" + image + "' 1440 >/dev/null 2>&1"), 0);
        return image;
    }
    // A blank FAT floppy with the base image's "config" folder.
    std::string FatImage(const std::string& name) {
        const std::string image = dir + name;
        EXPECT_EQ(test::Run("mformat -C -i '" + image + "' -f 1440 :: && MTOOLS_SKIP_CHECK=1 mmd -i '" + image +
                            "' ::/config"),
                  0);
        return image;
    }
    std::string Folder(const std::string& name) {
        fs::create_directory(dir + name);
        return dir + name;
    }

    // The raw write and a build's hold of the drive are both refused with
    // `error`, and `underneath` (the file that holds the data) is unchanged.
    void ExpectRefused(const std::string& target, std::uint32_t error, const std::string& underneath) {
        SCOPED_TRACE(target);
        const std::string before = ReadAll(underneath);
        ASSERT_FALSE(before.empty());
        ::setenv("TAMRIX_DRIVE_A", target.c_str(), 1);
        TNoDiskProgress progress;
        try {
            WriteDiskImage(test::ProgramPath(test::AppDir() + "images/tamrix.img"), "A:", progress);
            ADD_FAILURE() << "the image was written";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Failed to lock destination drive (" + std::to_string(error) + ")");
        }
        DriveHoldRefusal refusal;
        EXPECT_FALSE(CurrentPlatform().HoldDriveA(kDriveA, refusal, DriveUse::Build));
        EXPECT_TRUE(refusal.Opened);
        EXPECT_EQ(refusal.Code, error);
        EXPECT_TRUE(ReadAll(underneath) == before) << "the data underneath changed";
    }

    // A build may hold `target` as its drive A: now.
    void ExpectFree(const std::string& target) {
        ::setenv("TAMRIX_DRIVE_A", target.c_str(), 1);
        DriveHoldRefusal refusal;
        EXPECT_TRUE(CurrentPlatform().HoldDriveA(kDriveA, refusal, DriveUse::Build))
            << refusal.Code << ": " << CurrentPlatform().LastErrorReason();
    }

    std::string dir, config;
    std::optional<std::string> saved;
};

constexpr std::uint32_t kInUse = win::ERROR_SHARING_VIOLATION;
constexpr std::uint32_t kLocked = win::ERROR_LOCK_VIOLATION;

// The ways another program holds a file it opened for reading and writing,
// and the refusal each one earns.
struct Holding {
    const char* how;
    std::function<bool(int fd)> hold;
    std::uint32_t error;
};
const Holding kHoldings[] = {
    {"lockf", [](int fd) { return ::lockf(fd, F_LOCK, 0) == 0; }, kLocked},
    {"OFD lock",
     [](int fd) {
         struct flock lock {};
         lock.l_type = F_WRLCK;
         lock.l_whence = SEEK_SET;
         return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
     },
     kLocked},
    {"read lock on a range",
     [](int fd) {
         struct flock lock {};
         lock.l_type = F_RDLCK;
         lock.l_whence = SEEK_SET;
         lock.l_start = 4096;
         lock.l_len = 512;
         return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
     },
     kLocked},
    {"shared flock", [](int fd) { return ::flock(fd, LOCK_SH) == 0; }, kLocked},
    {"open", [](int) { return true; }, kInUse},
    // A mapping writes on after its descriptor is closed.
    {"mapped",
     [](int fd) {
         void* map = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
         ::close(fd);
         return map != MAP_FAILED;
     },
     kInUse},
};

TEST_F(TargetInUseTest, MountedImageIsRefusedByEveryNameAndEveryLoopDevice) {
    const std::string image = Ext2Image("disk.img");
    LoopDevice mounted(image);
    Mount mount(mounted.Path(), Folder("mnt"), "ext2");

    ExpectRefused(image, kInUse, image);
    ExpectRefused(mounted.Path(), kInUse, image);
    // A second loop device on the same file writes the same file system.
    LoopDevice second(image);
    ExpectRefused(second.Path(), kInUse, image);
    // A hard link and a path through a bind mount are the same file.
    fs::create_hard_link(image, dir + "link.img");
    ExpectRefused(dir + "link.img", kInUse, image);
    Mount bind(dir, Folder("bound"), "");
    ExpectRefused(dir + "bound/disk.img", kInUse, image);
}

TEST_F(TargetInUseTest, StackedLoopDevicesAreRefusedAboveAndBelowTheMount) {
    // A loop device on a mounted loop device writes the mounted file system.
    {
        const std::string image = Ext2Image("lower-mounted.img");
        LoopDevice lower(image);
        Mount mount(lower.Path(), Folder("mnt-lower"), "ext2");
        LoopDevice upper(lower.Path());
        ExpectRefused(upper.Path(), kInUse, image);
    }
    // And with the upper one mounted, the lower one and the file under both.
    {
        const std::string image = Ext2Image("upper-mounted.img");
        LoopDevice lower(image);
        LoopDevice upper(lower.Path());
        Mount mount(upper.Path(), Folder("mnt-upper"), "ext2");
        ExpectRefused(lower.Path(), kInUse, image);
        ExpectRefused(image, kInUse, image);
    }
}

TEST_F(TargetInUseTest, MountInAnotherNamespaceIsRefused) {
    const std::string image = Ext2Image("disk.img");
    LoopDevice loop(image);
    const std::string mnt = Folder("mnt");
    HeldByChild other([&] {
        return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(loop.Path().c_str(), mnt.c_str(), "ext2", 0, nullptr) == 0;
    });
    ASSERT_TRUE(other.Ready());
    ExpectRefused(image, kInUse, image);
    ExpectRefused(loop.Path(), kInUse, image);
}

TEST_F(TargetInUseTest, NameIsUsedExactlyAsGiven) {
    // The neighbour without the blank is free; the name with it is mounted.
    const std::string image = Ext2Image("disk.img ");
    test::WriteAll(dir + "disk.img", std::string(1474560, '\0'));
    LoopDevice loop(image);
    Mount mount(loop.Path(), Folder("mnt"), "ext2");
    ExpectRefused(image, kInUse, image);
}

TEST_F(TargetInUseTest, FileLockedOrOpenInAnotherProgramIsRefused) {
    const std::string image = FatImage("floppy.img");
    for (const Holding& holding : kHoldings) {
        SCOPED_TRACE(holding.how);
        {
            HeldByChild other([&] {
                const int fd = ::open(image.c_str(), O_RDWR);
                return fd >= 0 && holding.hold(fd);
            });
            ASSERT_TRUE(other.Ready());
            ExpectRefused(image, holding.error, image);
        }
        // Once the other program lets go, the floppy is ours again.
        ExpectFree(image);
    }
}

// The file under a loop device is written through the loop, where the
// target's own locks do not reach it: a lock of any kind on that file, a
// descriptor of it or a mapping kept after the descriptor is closed refuses
// the loop device, whether the file still has its name or not.
TEST_F(TargetInUseTest, TheFileUnderALoopDeviceLockedOpenOrMappedElsewhereIsRefused) {
    for (const bool named : {true, false}) {
        for (const Holding& holding : kHoldings) {
            SCOPED_TRACE(std::string(holding.how) + (named ? "" : ", the file deleted"));
            const std::string image = FatImage("floppy.img");
            LoopDevice loop(image);
            {
                HeldByChild other([&] {
                    const int fd = ::open(image.c_str(), O_RDWR);
                    return fd >= 0 && holding.hold(fd);
                });
                ASSERT_TRUE(other.Ready());
                if (!named) fs::remove(image);
                ExpectRefused(loop.Path(), holding.error, loop.Path());
            }
            ExpectFree(loop.Path());
        }
    }
}

TEST_F(TargetInUseTest, LoopDevicesNoOneElseUsesAreWrittenThroughTheirDescriptor) {
    const std::string single = dir + "single.img", stacked = dir + "stacked.img";
    test::WriteAll(single, std::string(1474560, '\xF6'));
    test::WriteAll(stacked, std::string(1474560, '\xF6'));
    LoopDevice alone(single);
    LoopDevice lower(stacked);
    LoopDevice upper(lower.Path());
    // The base image with the configuration in it, as a build composes its disk.
    const std::string disk = dir + "disk.img";
    fs::copy_file(test::AppDir() + "images/tamrix.img", disk);
    ASSERT_EQ(test::Run("MTOOLS_SKIP_CHECK=1 mcopy -o -i " + disk + " " + config + " ::/config/tamrix.cfg"), 0);
    for (const auto& [loop, image] : {std::pair{&alone, single}, std::pair{&upper, stacked}}) {
        SCOPED_TRACE(loop->Path());
        ::setenv("TAMRIX_DRIVE_A", loop->Path().c_str(), 1);
        TNoDiskProgress progress;
        ASSERT_TRUE(WriteDiskImage(test::ProgramPath(disk), "A:", progress));
        EXPECT_EQ(
            test::Run("MTOOLS_SKIP_CHECK=1 mtype -i " + image + " ::/config/tamrix.cfg | grep -qx HOSTNAME=tamrix"), 0);
        EXPECT_EQ(test::Run("fsck.fat -n " + image + " >/dev/null"), 0);
    }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

TEST_F(TargetInUseTest, ADeviceAnotherProgramHoldsOpenForWritingIsRefusedAndOneOnlyReadingItIsNot) {
    const std::string image = FatImage("floppy.img");
    LoopDevice loop(image);
    {
        HeldByChild writer([&] { return ::open(loop.Path().c_str(), O_RDWR) >= 0; });
        ASSERT_TRUE(writer.Ready());
        ExpectRefused(loop.Path(), kInUse, image);
    }
    HeldByChild reader([&] { return ::open(loop.Path().c_str(), O_RDONLY) >= 0; });
    ASSERT_TRUE(reader.Ready());
    ExpectFree(loop.Path());
}

// The cost of the checks must not grow with the machine: a whole build looks
// through the other processes at most once, and not at all for a file that a
// lease shows to be ours alone.
TEST_F(TargetInUseTest, AWholeBuildLooksThroughTheOtherProcessesAtMostOnce) {
    const std::string file = dir + "floppy.img", backing = dir + "backing.img";
    test::WriteAll(backing, std::string(1474560, '\0'));
    LoopDevice loop(backing);
    TBuildInput input;
    input.AppDir = test::ProgramPath(test::AppDir());
    input.TempDir = test::ProgramPath(Folder("temp") + "/");
    input.Config.LocalIP = "192.168.1.254";
    input.Config.LocalNetmask = "255.255.255.0";
    input.Config.AdminPassword = TAdminPassword::Typed("secret");
    input.Modules.Card1.Driver = "e100";
    input.Modules.Card2.Driver = "3c59x";
    for (const auto& [target, most] : {std::pair{file, 0u}, std::pair{loop.Path(), 1u}}) {
        SCOPED_TRACE(target);
        ::setenv("TAMRIX_DRIVE_A", target.c_str(), 1);
        QuietBuild quiet;
        TBuildPipeline pipeline(input, quiet);
        const std::size_t before = posix::ProcessWalks();
        const TBuildResult result = pipeline.Run();
        EXPECT_TRUE(result.Succeeded) << result.Message;
        EXPECT_LE(posix::ProcessWalks() - before, most);
    }
}

}  // namespace
}  // namespace tamrix
