// SPDX-License-Identifier: GPL-3.0-or-later
// tamrix-mkdisk on the drives a Linux user has: the PC's own floppy drive
// (the kernel's floppy driver, /dev/fd0) and a USB floppy drive (usb-storage,
// a removable SCSI disk), in a PC under QEMU. The host then reads each disk
// with its own tools, and the router boots it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files.h"
#include "guest_vm.h"
#include "hash/md5crypt.h"
#include "paths.h"
#include "router_vm.h"
#include "shell.h"

namespace tamrix::test {
namespace {

constexpr std::size_t kFloppyBytes = 1474560;

const std::string kAnswers =
    "[lan]\nip = 10.0.5.1\nnetmask = 255.255.255.0\n"
    "[admin]\nauth = $1$$" +
    MD5Crypt("secret") +
    "\n"
    "[internet]\ntype = pppoe\nusername = Joe@ISP\npassword = pw\ndns1 = 192.0.2.53\n"
    "[dhcp]\nserver = yes\n"
    "[cards]\nlocal_driver = ne2k-pci\ninternet_driver = E100\n";
const char* const kAnswersInGuest = "/etc/tamrix/router.ini";
const char* const kBuilt = "Tamrix boot disk successfully created.";

std::string Build(const std::string& device) {
    return std::string("mkdisk --answers ") + kAnswersInGuest + " --drive " + device + " --quiet";
}

class RealDrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        scratch = MakeScratchDir(std::string("vm_") + test->name());
        setup.Files[kAnswersInGuest] = kAnswers;
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // A blank disk: what a user puts in the drive, formatted or not.
    std::string BlankDisk(const std::string& name) {
        const std::string image = scratch + name;
        WriteAll(image, std::string(kFloppyBytes, '\0'));
        return image;
    }

    GuestRun Boot() {
        const GuestRun run = RunGuest(setup, scratch);
        std::printf("guest: %.1f s, first case at %.1f s of its uptime\n", run.Seconds, run.GuestReadySeconds);
        return run;
    }

    // What the host's own tools read on a disk the guest built.
    static void ExpectRouterDisk(const std::string& image) {
        const auto fsck = Shell("fsck.fat -n " + image);
        EXPECT_EQ(fsck.first, 0) << fsck.second;
        const auto config = Shell("mtype -i " + image + " ::/config/tamrix.cfg");
        EXPECT_EQ(config.first, 0) << config.second;
        EXPECT_NE(config.second.find("PPPOE_USERNAME=Joe@ISP"), std::string::npos) << config.second;
        const std::string archive = image + ".modules.tgz";
        const auto copied = Shell("mcopy -n -i " + image + " ::/modules.tgz " + archive);
        ASSERT_EQ(copied.first, 0) << copied.second;
        EXPECT_EQ(Shell("gzip -t " + archive).first, 0);
        const auto listing = Shell("tar -tzf " + archive);
        EXPECT_NE(listing.second.find("lib/modules/ne2k-pci.o"), std::string::npos) << listing.second;
        EXPECT_NE(listing.second.find("lib/modules/e100.o"), std::string::npos) << listing.second;
    }

    std::string scratch;
    GuestSetup setup;
};

TEST_F(RealDrivesTest, GoodDisksInTheFloppyDriveAndInAUsbFloppy) {
    const std::string floppy = BlankDisk("fd0.img");
    const std::string usb = BlankDisk("usb.img");
    setup.Devices = {FloppyDrive(floppy), UsbFloppy("usbfloppy", usb)};
    setup.UsbDisks = 1;
    setup.Cases = {
        {"list", "mkdisk --list-drives"}, {"floppy-drive", Build("/dev/fd0")}, {"usb-floppy", Build("/dev/sda")}};
    const GuestRun run = Boot();
    ASSERT_TRUE(run.Finished) << run.Shown();
    // As the window's chooser lists them; the kernel tells the floppy's size once the drive is opened.
    EXPECT_EQ(run["list"].Status, 0);
    EXPECT_EQ(run["list"].Output, "/dev/fd0   1.44 MB\n/dev/sda   QEMU QEMU HARDDISK   1.44 MB\n");
    for (const char* name : {"floppy-drive", "usb-floppy"}) {
        EXPECT_EQ(run[name].Status, 0) << name << "\n" << run.Shown();
        EXPECT_NE(run[name].Output.find(kBuilt), std::string::npos) << name << "\n" << run.Shown();
    }
    ExpectRouterDisk(floppy);
    ExpectRouterDisk(usb);

    const RouterBoot router = BootRouter(floppy, {"INETTYPE", "PPPOE_USERNAME", "LOCAL_IPADDR"}, "secret", scratch);
    std::printf("router boot: %.1f s\n", router.Seconds);
    ASSERT_TRUE(router.Finished) << router.Console;
    EXPECT_EQ(router.Verdict, "auth-ok");
    EXPECT_EQ(router.Values.at("INETTYPE"), "PPPOE");
    EXPECT_EQ(router.Values.at("PPPOE_USERNAME"), "Joe@ISP");
    EXPECT_EQ(router.Values.at("LOCAL_IPADDR"), "10.0.5.1");
}

// A PC with neither a floppy drive nor a USB floppy drive.
TEST_F(RealDrivesTest, NoDrivesToList) {
    setup.Cases = {{"list", "mkdisk --list-drives"}};
    const GuestRun run = Boot();
    ASSERT_TRUE(run.Finished) << run.Shown();
    EXPECT_EQ(run["list"].Status, 0);
    EXPECT_EQ(run["list"].Output, "tamrix-mkdisk: no floppy drive found\n");
}

}  // namespace
}  // namespace tamrix::test
