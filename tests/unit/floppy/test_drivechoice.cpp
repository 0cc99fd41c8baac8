// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing drive A: on the POSIX platform: where the choice starts, how it
// reads, and the refusals of the write, checked on real files before any
// write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "files.h"
#include "floppy/posix/drivechoice.h"
#include "paths.h"
#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

TEST(DriveChoice, StartsWithTheEnvironmentThenTheLastChoiceThenTheDriveThenAVirtualFloppy) {
    const struct {
        DriveStart start;
        const char* expected;
    } cases[] = {
        {{"/srv/a.img", "/dev/sdb", true, "/home/u/Documents"}, "/srv/a.img"},
        {{"", "/dev/sdb", true, "/home/u/Documents"}, "/dev/sdb"},
        {{"", "", true, "/home/u/Documents"}, "/dev/fd0"},
        {{"", "", false, "/home/u/Documents"}, "/home/u/Documents/floppy.img"},
    };
    for (const auto& c : cases) EXPECT_EQ(StartingDriveTarget(c.start), c.expected);
}

TEST(DriveChoice, CaptionTellsADeviceFromAnImageFile) {
    EXPECT_EQ(DriveTargetCaption("/dev/fd0"), "Drive A: /dev/fd0");
    EXPECT_EQ(DriveTargetCaption("/dev/null"), "Drive A: /dev/null");
    EXPECT_EQ(DriveTargetCaption("/home/u/floppy.img"), "Drive A: image file /home/u/floppy.img");
}

TEST(DriveChoice, SetterNamesTheTargetAndGivesTheEarlierChoiceBack) {
    ::unsetenv("TAMRIX_DRIVE_A");
    EXPECT_EQ(SetDriveATarget("/srv/one.img"), "");
    EXPECT_EQ(DriveATarget(), "/srv/one.img");
    EXPECT_TRUE(DriveATargetMayBeCreated("/srv/one.img"));
    EXPECT_FALSE(DriveATargetMayBeCreated("/dev/fd7"));
    EXPECT_EQ(SetDriveATarget(""), "/srv/one.img");
    EXPECT_EQ(DriveATarget(), "/dev/fd0");
    EXPECT_FALSE(DriveATargetMayBeCreated("/srv/one.img"));
}

class DriveRefusalTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::MakeScratchDir("drivechoice_" +
                                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        ::unsetenv("TAMRIX_DRIVE_A");
        SetDriveATarget("/srv/earlier.img");
    }
    void TearDown() override { SetDriveATarget(""); }

    std::string File(const std::string& name, std::uintmax_t size) {
        const std::string path = dir + name;
        test::WriteAll(path, "");
        fs::resize_file(path, size);
        return path;
    }
    // The refusal as a user without any rights to the target sees it.
    std::string RefusalAsNobody(const std::string& path) {
        int channel[2];
        if (::pipe(channel) != 0) return "no pipe";
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            const std::string refusal = DriveTargetRefusal(path).value_or("taken");
            const bool sent =
                ::write(channel[1], refusal.data(), refusal.size()) == static_cast<ssize_t>(refusal.size());
            ::_exit(sent ? 0 : 4);
        }
        ::close(channel[1]);
        std::string answer;
        char buffer[512];
        for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, n);
        ::close(channel[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return answer;
    }

    std::string dir;
};

TEST_F(DriveRefusalTest, TakesAFloppySizedFileAndANewFileWithoutCreatingIt) {
    EXPECT_EQ(DriveTargetRefusal(File("floppy.img", 1474560)), std::nullopt);
    EXPECT_EQ(DriveTargetRefusal(dir + "new.img"), std::nullopt);
    EXPECT_FALSE(fs::exists(dir + "new.img"));
    EXPECT_EQ(DriveATarget(), "/srv/earlier.img");
}

TEST_F(DriveRefusalTest, RefusesWithTheWritersMessageAndWhatItMeans) {
    const std::string large = File("disk.img", 2949121);
    EXPECT_EQ(DriveTargetRefusal(large),
              "Failed to lock destination drive (223)\n\n" + large + " is larger than a floppy disk.");

    // Held by another program: the write's lock is refused.
    const std::string held = File("held.img", 1474560);
    const int other = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    EXPECT_EQ(DriveTargetRefusal(held),
              "Failed to lock destination drive (33)\n\n" + held + " is mounted or in use by another program.");
    ::close(other);
    EXPECT_EQ(DriveTargetRefusal(held), std::nullopt);

    const std::string nowhere = dir + "missing/floppy.img";
    EXPECT_EQ(DriveTargetRefusal(nowhere), "Unable to open the specified drive (2)\n\n" + nowhere + " does not exist.");
    EXPECT_EQ(DriveTargetRefusal("/dev/fd9"), "Unable to open the specified drive (2)\n\n/dev/fd9 does not exist.");
    EXPECT_EQ(DriveATarget(), "/srv/earlier.img");
}

TEST_F(DriveRefusalTest, ATargetTheUserMayNotOpenNamesTheFix) {
    ASSERT_EQ(::geteuid(), 0u) << "the test drops root's rights to see what a user sees";
    const std::string device = dir + "fd-node";
    ASSERT_EQ(::mknod(device.c_str(), S_IFBLK | 0600, makedev(7, 250)), 0);
    EXPECT_EQ(RefusalAsNobody(device), "Unable to open the specified drive (5)\n\nYou may not write to " + device +
                                           ": add your user to the 'floppy' or 'disk' group, or choose an image file.");

    const std::string image = File("root.img", 1474560);
    ASSERT_EQ(::chmod(image.c_str(), 0600), 0);
    EXPECT_EQ(RefusalAsNobody(image), "Unable to open the specified drive (5)\n\nYou may not write to " + image +
                                          ": choose an image file in a folder of your own.");
    EXPECT_EQ(RefusalAsNobody(dir + "new.img"), "Unable to open the specified drive (5)\n\nYou may not write to " +
                                                    dir + "new.img: choose an image file in a folder of your own.");
    EXPECT_FALSE(fs::exists(dir + "new.img"));
}

}  // namespace
}  // namespace tamrix
