// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing drive A: on the POSIX platform: where the choice starts, how it
// reads, and the refusals of the write, checked on real files before any
// write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "files.h"
#include "floppy/posix/drivechoice.h"
#include "kernel_fixtures.h"
#include "paths.h"
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// A virtual floppy starts in the first folder where the write would take it,
// checked as the chooser checks: a home without a documents folder, or one
// the user may not write in, still gives a target that works on first use.
TEST(DriveChoice, StartsWithTheEnvironmentThenTheLastChoiceThenTheDriveThenAVirtualFloppyThatWorks) {
    ::unsetenv("TAMRIX_DRIVE_A");
    std::string home = test::MakeScratchDir("drivechoice_home");
    // The scratch folder's name ends in a slash, which is dropped because the paths below add
    // their own.
    home.pop_back();
    const std::string documents = home + "/Documents", shared = home + "/shared";
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 0555);
    const std::string image = test::ProgramPath(home + "/tamrix.img");
    // The choice takes its check as a function, and this one accepts a path exactly when
    // DriveTargetRefusal has nothing against it.
    const DriveTargetCheck taken = [&](const std::string& path) { return !DriveTargetRefusal(path, image); };
    const std::string nowhere = home + "/nowhere";
    // The start holds the environment's target, the last choice, whether there is a floppy drive,
    // and the folders to try, in falling order of precedence. In the fourth case the documents
    // folder does not exist yet, so the home folder is used. In the last no folder will do, and
    // the first is named all the same.
    const struct {
        DriveStart start;
        std::string expected;
    } cases[] = {
        {{"/srv/a.img", "/dev/sdb", true, {documents}}, "/srv/a.img"},
        {{"", "/dev/sdb", true, {documents}}, "/dev/sdb"},
        {{"", "", true, {documents}}, "/dev/fd0"},
        {{"", "", false, {documents, home}}, home + "/floppy.img"},
        {{"", "", false, {nowhere, nowhere + "2"}}, nowhere + "/floppy.img"},
    };
    for (const auto& c : cases) EXPECT_EQ(StartingDriveTarget(c.start, taken), c.expected);
    // Once the folder exists, the same start that gave the home folder gives the documents folder.
    fs::create_directories(documents);
    EXPECT_EQ(StartingDriveTarget({"", "", false, {documents, home}}, taken), documents + "/floppy.img");
    // Root may write anywhere; a user may not write in a folder that is not theirs.
    const pid_t child = ::fork();
    // Rights given up cannot be taken back, so a child process gives them up. It leaves through
    // _exit, which keeps it from running the rest of the test program or flushing output copied
    // from the parent.
    if (child == 0) {
        // The group must change first, because after setuid the process no longer has the right to
        // change it. Exit status 3 means that the rights could not be dropped, and 1 that the
        // wrong folder was chosen.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(StartingDriveTarget({"", "", false, {shared, "/tmp"}}, taken) == "/tmp/floppy.img" ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // Working out a starting target does not make it the session's drive A, and checking one
    // leaves no file behind.
    EXPECT_EQ(DriveATargetOf(kDriveA), "/dev/fd0");
    EXPECT_FALSE(fs::exists(documents + "/floppy.img"));
}

// The default both faces start from: the floppy drive where the system has
// one, else a virtual floppy in the documents folder the desktop names.
TEST(DriveChoice, TheDefaultIsTheFloppyDriveElseAVirtualFloppyInTheDocumentsFolder) {
    const std::string home = test::MakeScratchDir("drivechoice_default");
    const char* before = std::getenv("HOME");
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    // HOME belongs to the whole process, so it has to be put back for the tests that follow.
    const std::string previousHome = before ? before : "";
    ::setenv("HOME", home.substr(0, home.size() - 1).c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::create_directories(home + "Documents");
    struct stat st {};
    // Whether there is a floppy drive depends on the machine that runs the test, so the expected
    // default is worked out from the same question.
    const bool drive = ::stat("/dev/fd0", &st) == 0;
    EXPECT_EQ(DefaultDriveATarget(""), drive ? "/dev/fd0" : home + "Documents/floppy.img");
    // The desktop's own name for the folder, as its user-dirs.dirs writes it.
    std::filesystem::create_directories(home + ".config");
    std::filesystem::create_directories(home + "Dokumente");
    test::WriteAll(home + ".config/user-dirs.dirs",
                   "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    // $HOME in the desktop's file is replaced by the real folder. The home folder comes second, as
    // the place to fall back on.
    EXPECT_EQ(VirtualFloppyFolders(), (std::vector<std::string>{home + "Dokumente", home.substr(0, home.size() - 1)}));
    EXPECT_EQ(DefaultDriveATarget(""), drive ? "/dev/fd0" : home + "Dokumente/floppy.img");
    ::setenv("HOME", previousHome.c_str(), 1);
}

// /dev/null gets a device's caption although it is no floppy drive: the caption only tells the
// kinds apart, and refusing a target is left to DriveTargetRefusal.
TEST(DriveChoice, CaptionTellsADeviceFromAnImageFile) {
    EXPECT_EQ(DriveTargetCaption("/dev/fd0"), "Drive A: /dev/fd0");
    EXPECT_EQ(DriveTargetCaption("/dev/null"), "Drive A: /dev/null");
    EXPECT_EQ(DriveTargetCaption("/home/u/floppy.img"), "Drive A: image file /home/u/floppy.img");
}

TEST(DriveChoice, ADriveValueNamesItsTargetAndTheSystemsDriveAIsTheSessions) {
    ::unsetenv("TAMRIX_DRIVE_A");
    // A value other than kDriveA is itself the path to open. Only kDriveA is looked up in the
    // session, which is why the environment variable set further down changes that one and leaves
    // /srv/one.img alone.
    EXPECT_EQ(DriveATargetOf("/srv/one.img"), "/srv/one.img");
    EXPECT_EQ(DriveATargetOf(kDriveA), "/dev/fd0");
    // An image file may be made where there is none, but a missing device may not: a plain file
    // under /dev would pass for a drive.
    EXPECT_TRUE(DriveATargetMayBeCreated("/srv/one.img"));
    EXPECT_FALSE(DriveATargetMayBeCreated("/dev/fd7"));
    // Nothing chosen and nothing named: the floppy drive, which is never made.
    EXPECT_FALSE(DriveATargetMayBeCreated(DriveATargetOf(kDriveA)));
    ::setenv("TAMRIX_DRIVE_A", "/srv/named.img", 1);
    EXPECT_EQ(DriveATargetOf(kDriveA), "/srv/named.img");
    EXPECT_EQ(DriveATargetOf("/srv/one.img"), "/srv/one.img");
    ::unsetenv("TAMRIX_DRIVE_A");
    // The raw name of a value opens that value; Windows' other names open nothing.
    EXPECT_EQ(DriveATargetOfRawName(RawDriveName("/srv/one.img")), "/srv/one.img");
    EXPECT_EQ(DriveATargetOfRawName(RawDriveName("floppy.img")), "floppy.img");
    // The raw name of kDriveA leads to the session's target, which is the floppy drive again now
    // that the variable is gone.
    EXPECT_EQ(DriveATargetOfRawName(RawDriveName(kDriveA)), "/dev/fd0");
    // None of these is the raw name of a drive value: another drive letter, a driver's name, a
    // path below the drive, the bare prefix, and a letter without the prefix.
    for (const char* name : {"\\\\.\\B:", "\\\\.\\vwin32", "\\\\.\\A:\\x", "\\\\.\\", "A:"})
        EXPECT_EQ(DriveATargetOfRawName(name), std::nullopt) << name;
}

class DriveRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the name of the running test, so the tests do not find each other's
        // files.
        dir = test::MakeScratchDir("drivechoice_" +
                                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ::unsetenv("TAMRIX_DRIVE_A");
        test::WriteAll(dir + "base.img", std::string(kFloppyBytes, 'B'));
        // The base image is handed over as a program path, while the targets are plain system
        // paths.
        baseImage = test::ProgramPath(dir + "base.img");
    }

    // The file is created empty and then stretched to its size, so even the 100 MB one is made
    // without writing its contents. The added bytes read as zeros.
    std::string File(const std::string& name, std::uintmax_t size) {
        const std::string path = dir + name;
        test::WriteAll(path, "");
        fs::resize_file(path, size);
        return path;
    }
    // No value means that the target would be taken.
    std::optional<std::string> Refusal(const std::string& path) { return DriveTargetRefusal(path, baseImage); }
    // The refusal as a user without any rights to the target sees it.
    std::string RefusalAsNobody(const std::string& path) {
        // The child cannot hand a string back through its exit status, so the refusal's text comes
        // through a pipe.
        int channel[2];
        if (::pipe(channel) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            // The word taken stands for no refusal, so an accepted target cannot be confused with
            // a child that sent nothing.
            const std::string refusal = Refusal(path).value_or("taken");
            const bool sent =
                ::write(channel[1], refusal.data(), refusal.size()) == static_cast<ssize_t>(refusal.size());
            ::_exit(sent ? 0 : 4);
        }
        ::close(channel[1]);
        std::string answer;
        char buffer[512];
        // The loop ends when read returns 0, which happens only after every write end is closed;
        // that is why the parent has closed its own. Reading comes before waitpid, so the child
        // cannot get stuck on a full pipe.
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return answer;
    }

    // This is 2880 sectors of 512 bytes, the size of a 1.44 MB disk.
    static constexpr std::uintmax_t kFloppyBytes = 1474560;
    std::string dir;
    std::string baseImage;  // program path
};

TEST_F(DriveRefusalTest, TakesANewAnEmptyOrAFloppySizedFileWithoutCreatingOne) {
    EXPECT_EQ(Refusal(File("floppy.img", kFloppyBytes)), std::nullopt);
    // A target may be larger than the base image, as long as its size is one a floppy image can
    // have.
    EXPECT_EQ(Refusal(File("large.img", 2949120)), std::nullopt);
    EXPECT_EQ(Refusal(File("empty.img", 0)), std::nullopt);
    EXPECT_EQ(Refusal(dir + "new.img"), std::nullopt);
    EXPECT_FALSE(fs::exists(dir + "new.img"));
    EXPECT_EQ(DriveATargetOf(kDriveA), "/dev/fd0");
}

// The writer's own message, then why, as the target stands at the moment
// (the same refusals the build meets, with the same reasons).
TEST_F(DriveRefusalTest, RefusesWithTheWritersMessageAndTheReason) {
    // This has to come before the first mount, so that the mounts made here stay out of the rest
    // of the system.
    test::UsePrivateMountNamespace();
    fs::create_directories(dir + "folder");
    fs::create_directories(dir + "readonly");
    // The file has to be written before the mount becomes read-only, since afterwards nothing can
    // be created in it.
    test::Mount readOnly("tmpfs", dir + "readonly", "tmpfs");
    test::WriteAll(dir + "readonly/floppy.img", std::string(kFloppyBytes, '\0'));
    readOnly.MakeReadOnly();

    const std::string held = File("held.img", kFloppyBytes);
    // The child sets its own process name because the refusal quotes it, and it leaves the file
    // open so that there is a holder to find.
    test::HeldByChild holder([&] {
        ::prctl(PR_SET_NAME, "tamrix-holder");
        return ::open(held.c_str(), O_RDONLY) >= 0;
    });
    ASSERT_TRUE(holder.Ready());
    // Locked by another open description of this very process: no other program to name.
    const std::string locked = File("locked.img", kFloppyBytes);
    // flock works between open descriptions, so a second open of the same file conflicts even
    // within one process. O_CLOEXEC keeps programs started later, such as mkfs, from inheriting
    // the descriptor and with it the lock.
    const int other = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    const std::string bound = File("bound.img", kFloppyBytes);
    // Here the target is the file behind the loop device, and the refusal has to name that device.
    test::LoopDevice boundLoop(bound);
    const std::string large = File("large-disk.img", 100u << 20);
    test::LoopDevice largeLoop(large);
    const std::string formatted = File("formatted.img", kFloppyBytes);
    // -F lets mkfs work on a plain file. The image needs a real file system, because it is mounted
    // through its loop device below.
    ASSERT_EQ(test::Run("mkfs.ext2 -q -F '" + formatted + "' >/dev/null 2>&1"), 0);
    test::LoopDevice mountedLoop(formatted);
    fs::create_directories(dir + "mnt");
    // Locals are destroyed in reverse order, so the mount goes before the loop device it stands
    // on.
    test::Mount mounted(mountedLoop.Path(), dir + "mnt", "ext2");

    // Targets that cannot be opened as a drive or an image get the first wording. The second is
    // for those of a wrong size and those that something else is using. The disk of 737,280 bytes
    // gets neither: it is a valid floppy size, but it cannot hold the base image of 1474560 bytes.
    const std::string open = "Unable to open the specified drive ";
    const std::string lock = "Failed to lock destination drive ";
    const struct {
        std::string target;
        std::string refusal;
    } cases[] = {
        {"/dev/fd9", open + "(2)\n\n/dev/fd9 does not exist: this computer has no such drive."},
        {dir + "missing/floppy.img", open + "(2)\n\nThe folder " + dir + "missing does not exist."},
        {dir + "folder", open + "(5)\n\n" + dir + "folder is a folder, not a floppy drive or an image file."},
        {"/dev/null", open + "(50)\n\n/dev/null is a character device, not a floppy drive or an image file."},
        {dir + "readonly/floppy.img",
         open + "(19)\n\n" + dir + "readonly/floppy.img lies on a file system that is mounted read-only."},
        {File("ten.img", 10u << 20),
         lock + "(223)\n\n" + dir + "ten.img is larger than a floppy disk (10,485,760 bytes): it is no floppy image."},
        {largeLoop.Path(), lock + "(223)\n\n" + largeLoop.Path() +
                               " is larger than a floppy disk (104,857,600 bytes): it is no floppy drive."},
        {File("two-million.img", 2000000), lock + "(1785)\n\n" + dir +
                                               "two-million.img is not a floppy image: it holds 2,000,000 bytes, while "
                                               "a floppy image holds 737,280, 1,474,560 or "
                                               "2,949,120 bytes. Choose a new file, an empty one or a floppy image."},
        {File("short.img", 100000), lock + "(1785)\n\n" + dir +
                                        "short.img is not a floppy image: it holds 100,000 bytes, while a floppy image "
                                        "holds 737,280, 1,474,560 or "
                                        "2,949,120 bytes. Choose a new file, an empty one or a floppy image."},
        {File("small.img", 737280),
         "The disk in the drive is smaller than the image\n\nThe disk holds only 737280 "
         "bytes, fewer than the 1474560 bytes of the image."},
        {held, lock + "(32)\n\n" + held + " is in use by another program: tamrix-holder (process " +
                   std::to_string(holder.Pid()) + ")."},
        {locked, lock + "(33)\n\n" + locked + " is mounted or in use by another program."},
        {bound, lock + "(32)\n\n" + bound + " is attached to " + boundLoop.Path() + "."},
        {mountedLoop.Path(), lock + "(32)\n\n" + mountedLoop.Path() + " is mounted at " + dir + "mnt."},
    };
    for (const auto& c : cases) EXPECT_EQ(Refusal(c.target), c.refusal) << c.target;
    // Asking about a target in a missing folder must not create that folder.
    EXPECT_FALSE(fs::exists(dir + "missing"));
    EXPECT_EQ(DriveATargetOf(kDriveA), "/dev/fd0");

    ::close(other);
    // Closing the only descriptor releases the lock, and the same file is taken at once. The
    // refusal is worked out anew on each call and not remembered.
    EXPECT_EQ(Refusal(locked), std::nullopt);
}

// The chooser refuses the installation's files as the build does, new or old, by any name.
TEST_F(DriveRefusalTest, TheInstallationsOwnFilesAreRefused) {
    const std::string installation = dir + "installation";
    fs::create_directories(installation + "/images");
    const std::string base = installation + "/images/tamrix.img";
    test::WriteAll(base, std::string(kFloppyBytes, 'T'));
    // The link is the same file under another name outside the installation, so comparing paths
    // alone would not find it.
    fs::create_hard_link(base, dir + "linked.img");
    // The protection is set on the platform object that the whole process shares, so it is cleared
    // again below for the tests that follow.
    SystemPlatform().ProtectInstallation(test::ProgramPath(installation + "/"));
    const std::string own = "one of this program's own files (in " + installation +
                            "), from which every floppy is made. Choose a floppy drive, or an image file outside that "
                            "folder.";
    const std::string refused = "Unable to open the specified drive (5)\n\n";
    EXPECT_EQ(Refusal(base), refused + base + " is " + own);
    EXPECT_EQ(Refusal(dir + "linked.img"), refused + dir + "linked.img is " + own);
    // This file does not exist, hence the wording would be: the folder it would lie in is enough
    // for a refusal.
    EXPECT_EQ(Refusal(installation + "/images/new.img"), refused + installation + "/images/new.img would be " + own);
    EXPECT_EQ(Refusal(dir + "elsewhere.img"), std::nullopt);
    SystemPlatform().ProtectInstallation("");
    // With the protection lifted the same file is taken, which shows that nothing else about it
    // was refused.
    EXPECT_EQ(Refusal(base), std::nullopt);
}

TEST_F(DriveRefusalTest, ATargetTheUserMayNotOpenNamesTheFix) {
    // Making a device node and switching to another user both need root, so the test stops here
    // without it.
    ASSERT_EQ(::geteuid(), 0u) << "the test drops root's rights to see what a user sees";
    const std::string device = dir + "fd-node";
    // Mode 0600 leaves the node to root. The advice depends on the kind of target: a group to join
    // for a device, another folder for an image file.
    ASSERT_EQ(::mknod(device.c_str(), S_IFBLK | 0600, makedev(7, 250)), 0);
    EXPECT_EQ(RefusalAsNobody(device), "Unable to open the specified drive (5)\n\nYou may not write to " + device +
                                           ": add your user to the 'floppy' or 'disk' group, or choose an image file.");

    const std::string image = File("root.img", 1474560);
    ASSERT_EQ(::chmod(image.c_str(), 0600), 0);
    EXPECT_EQ(RefusalAsNobody(image), "Unable to open the specified drive (5)\n\nYou may not write to " + image +
                                          ": choose an image file in a folder of your own.");
    // Here the file does not exist, and it is the folder, which belongs to root, that the user may
    // not write in.
    EXPECT_EQ(RefusalAsNobody(dir + "new.img"), "Unable to open the specified drive (5)\n\nYou may not write to " +
                                                    dir + "new.img: choose an image file in a folder of your own.");
    EXPECT_FALSE(fs::exists(dir + "new.img"));
}

}  // namespace
}  // namespace tamrix
