// SPDX-License-Identifier: GPL-3.0-or-later
// What real floppies do to a build, in one PC under QEMU with the kernel's
// floppy driver and a USB floppy drive: disks that are write-protected,
// missing, bad on write or on read, changed between the image and the
// copies, a drive pulled out in the middle of the write, and a drive at a
// floppy's pace. The host puts each disk in its drive through QEMU's monitor
// before the case runs. Each fault ends in its exit status, the window's
// sentence and a reason that says what happened, never in the success line.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "files.h"
#include "guest_vm.h"
#include "hash/md5crypt.h"
#include "paths.h"

namespace tamrix::test {
namespace {

constexpr std::size_t kFloppyBytes = 1474560;
// A floppy drive's pace (bytes a second) for the case that watches the progress.
constexpr int kFloppyPace = 61440;

const std::string kAnswers = "[admin]\nauth = $1$$" + MD5Crypt("secret") +
                             "\n"
                             "[cards]\nlocal_driver = ne2k-pci\ninternet_driver = E100\n";
const char* const kBuilt = "Tamrix boot disk successfully created.";
const char* const kImageFailed = "tamrix-mkdisk: Failed to properly write disk image.";

// A build onto DEVICE with its log shown after it; the case ends with the
// command's exit status.
std::string Build(const std::string& device, const std::string& redirect = " --quiet") {
    return "TAMRIX_LOG=/tmp/build.log mkdisk --answers /etc/tamrix/router.ini --drive " + device + redirect +
           "\nstatus=$?\nshow_log\nexit $status";
}

// The disk in drive A: changes after the image is on it and read back, and
// before any of the copies has begun. The build opens its log afresh for each
// line, and with the log a FIFO each open waits for a reader: a build that
// waits there after "image ok" has finished the read-back and gone no
// further. A line is read only while the build waits to write it, so no read
// waits for a build that has gone, and a minute without a line counts as a
// hang.
const char* const kChangedAfterTheImage =
    "ask floppy-good || exit 1\n"
    "mkfifo /tmp/build.fifo\n"
    ": >/tmp/build.log\n"
    "app=$(cat /etc/tamrix/app-dir)\n"
    "TAMRIX_LOG=/tmp/build.fifo \"${app}tamrix-mkdisk\" --answers /etc/tamrix/router.ini --drive /dev/fd0 --quiet &\n"
    "pid=$!\n"
    "swapped=\n"
    "n=0\n"
    // Until the build has ended, whether or not the shell has reaped it yet.
    "while state=$(cut -d' ' -f3 /proc/$pid/stat 2>/dev/null) && [ \"$state\" != Z ]; do\n"
    "    if ! grep -qs '^wait_for_partner$' /proc/$pid/task/*/wchan; then\n"
    "        n=$((n + 1))\n"
    "        [ $n -gt 600 ] && { echo 'no line in the build log for a minute'; kill -9 $pid; break; }\n"
    "        sleep 0.1\n"
    "        continue\n"
    "    fi\n"
    "    if [ -z \"$swapped\" ] && grep -q ' image ok$' /tmp/build.log; then\n"
    "        swapped=1\n"
    "        ask floppy-swap\n"
    "    fi\n"
    "    timeout 60 cat /tmp/build.fifo >>/tmp/build.log || echo 'the build log gave no line for a minute'\n"
    "    n=0\n"
    "done\n"
    "[ -n \"$swapped\" ] || echo 'the build ended before the disk was changed'\n"
    "wait $pid\n"
    "status=$?\n"
    "rm -f /tmp/build.fifo\n"
    "show_log\n"
    "exit $status\n";

// A drive pulled out while the image goes onto it: the build must end by
// itself, so a minute without an end counts as a hang.
const char* const kPulledOut =
    "ask usb-slow || exit 1\n"
    "disk=$(usb_disk 0)\n"
    "echo \"device: $disk\"\n"
    "before=$(sectors_written ${disk#/dev/})\n"
    "TAMRIX_LOG=/tmp/build.log mkdisk --answers /etc/tamrix/router.ini --drive $disk --quiet &\n"
    "pid=$!\n"
    "wait_for_sectors ${disk#/dev/} $((before + 200)) && ask usb-unplug\n"
    "n=0\n"
    "while kill -0 $pid 2>/dev/null && [ $n -lt 600 ]; do sleep 0.1; n=$((n + 1)); done\n"
    "kill -0 $pid 2>/dev/null && { echo 'still running a minute after the drive went'; kill -9 $pid; }\n"
    "wait $pid\n"
    "status=$?\n"
    "show_log\n"
    "exit $status\n";

struct Said {
    std::string Output;  // what the command printed
    std::string Log;     // the build log
};

Said Split(const std::string& caseOutput) {
    const std::size_t at = caseOutput.find("== build log\n");
    if (at == std::string::npos) return {caseOutput, ""};
    return {caseOutput.substr(0, at), caseOutput.substr(at + 13)};
}

class FloppyFaultsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch = MakeScratchDir("vm_floppy_faults");
        auto disk = [](const std::string& name) {
            WriteAll(scratch + name, std::string(kFloppyBytes, '\0'));
            return scratch + name;
        };
        const std::string badWrite = FailingSector(disk("bad-write.img"), 310, "write");
        // The root folder: the floppy controller gives zeros for a sector it
        // cannot read, and the image holds more than zeros there.
        const std::string badRead = FailingSector(disk("bad-read.img"), 19, "read");
        const std::string usbBadRead = FailingSector(disk("usb-bad-read.img"), 900, "read");
        // A new medium keeps the read-only mode of the one before unless told.
        auto insert = [](const std::string& drive, const std::string& file, const std::string& mode = " read-write") {
            return [=](Monitor& monitor) { monitor.Command("change " + drive + " " + file + " raw" + mode); };
        };
        const std::string pace = std::to_string(kFloppyPace);

        GuestSetup setup;
        setup.Files["/etc/tamrix/router.ini"] = kAnswers;
        // QEMU cannot make a USB drive's medium read-only once the drive is
        // there, so the write-protected disk has a drive of its own.
        setup.Devices = {FloppyDrive(disk("first.img")), UsbFloppy("usbfloppy", disk("usb-first.img")),
                         UsbFloppy("usbprotected", disk("usb-protected.img"), ",readonly=on")};
        setup.UsbDisks = 2;
        setup.Requests = {
            {"floppy-write-protected", insert("floppy0", disk("protected.img"), " read-only")},
            {"floppy-empty", [](Monitor& monitor) { monitor.Command("eject -f floppy0"); }},
            {"floppy-bad-write", insert("floppy0", badWrite)},
            {"floppy-bad-read", insert("floppy0", badRead)},
            {"floppy-good", insert("floppy0", disk("before-swap.img"))},
            {"floppy-swap", insert("floppy0", disk("after-swap.img"))},
            {"floppy-slow",
             [=](Monitor& monitor) {
                 insert("floppy0", disk("slow.img"))(monitor);
                 monitor.Command("block_set_io_throttle floppy0 0 0 " + pace + " 0 0 0");
             }},
            {"usb-empty", [](Monitor& monitor) { monitor.Command("eject -f usbfloppy-medium"); }},
            {"usb-bad-read", insert("usbfloppy-medium", usbBadRead)},
            {"usb-slow",
             [=](Monitor& monitor) {
                 insert("usbfloppy-medium", disk("usb-slow.img"))(monitor);
                 monitor.Command("block_set_io_throttle usbfloppy-medium 0 0 " + pace + " 0 0 0");
             }},
            {"usb-unplug", [](Monitor& monitor) { monitor.Command("device_del usbfloppy"); }},
        };
        setup.Cases = {
            {"floppy-empty", "ask floppy-empty || exit 1\n" + Build("/dev/fd0")},
            {"list-without-a-floppy", "mkdisk --list-drives"},
            {"floppy-write-protected", "ask floppy-write-protected || exit 1\n" + Build("/dev/fd0")},
            {"floppy-bad-write", "ask floppy-bad-write || exit 1\n" + Build("/dev/fd0")},
            {"floppy-bad-read", "ask floppy-bad-read || exit 1\n" + Build("/dev/fd0")},
            {"floppy-changed", kChangedAfterTheImage},
            {"floppy-pace", "ask floppy-slow || exit 1\n" + Build("/dev/fd0", " >/dev/ttyS2")},
            {"usb-write-protected", "disk=$(usb_disk 1)\necho \"device: $disk\"\n" + Build("$disk")},
            {"usb-empty", "disk=$(usb_disk 0)\necho \"device: $disk\"\nask usb-empty || exit 1\n" + Build("$disk")},
            {"usb-bad-read", "ask usb-bad-read || exit 1\n" + Build("$(usb_disk 0)")},
            {"usb-pulled-out", kPulledOut},
        };
        run = std::make_unique<GuestRun>(RunGuest(setup, scratch));
        std::printf("guest: %.1f s, first case at %.1f s of its uptime\n", run->Seconds, run->GuestReadySeconds);
    }
    static void TearDownTestSuite() {
        run.reset();
        std::filesystem::remove_all(scratch);
    }

    void SetUp() override {
        ASSERT_TRUE(run->Finished) << run->Shown();
        // Every disk the cases asked for went into its drive.
        ASSERT_EQ(run->HostErrors, "");
    }

    // The case ended with `status`, the window's sentence and the reason on
    // the line after it, and never claimed success.
    static void ExpectFailure(const std::string& name, int status, const std::string& sentence,
                              const std::string& reason) {
        const GuestCaseResult& result = (*run)[name];
        ASSERT_TRUE(result.Ran) << run->Shown();
        const Said said = Split(result.Output);
        EXPECT_EQ(result.Status, status) << result.Output;
        const std::size_t at = said.Output.find(sentence);
        ASSERT_NE(at, std::string::npos) << result.Output;
        const std::size_t lineEnd = said.Output.find('\n', at);
        if (!reason.empty()) {
            EXPECT_EQ(said.Output.compare(lineEnd + 1, 15 + reason.size(), "tamrix-mkdisk: " + reason), 0)
                << result.Output;
        }
        EXPECT_EQ(said.Output.find(kBuilt), std::string::npos) << result.Output;
        EXPECT_EQ(said.Log.find("finished ok"), std::string::npos) << result.Output;
    }

    // The USB disk a case wrote to, as it said before the build.
    static std::string UsbDevice(const std::string& name) {
        const std::string& output = (*run)[name].Output;
        const std::size_t at = output.find("device: ");
        return at == std::string::npos ? "(not said)" : output.substr(at + 8, output.find('\n', at) - at - 8);
    }

    static bool AllZero(const std::string& image) { return ReadAll(image) == std::string(kFloppyBytes, '\0'); }

    static inline std::string scratch;
    static inline std::unique_ptr<GuestRun> run;
};

TEST_F(FloppyFaultsTest, WriteProtectedDisksAreRefusedBeforeAnythingIsWritten) {
    ExpectFailure("floppy-write-protected", 2, kImageFailed, "/dev/fd0 is write-protected.");
    ExpectFailure("usb-write-protected", 2, kImageFailed, UsbDevice("usb-write-protected") + " is write-protected.");
    EXPECT_TRUE(AllZero(scratch + "protected.img"));
    EXPECT_TRUE(AllZero(scratch + "usb-protected.img"));
}

TEST_F(FloppyFaultsTest, AnEmptyDriveSaysThereIsNoDisk) {
    ExpectFailure("floppy-empty", 2, kImageFailed, "There is no disk in /dev/fd0.");
    ExpectFailure("usb-empty", 2, kImageFailed, "There is no disk in " + UsbDevice("usb-empty") + ".");
}

TEST_F(FloppyFaultsTest, TheDriveListSaysNoDiskForAnEmptyDrive) {
    const GuestCaseResult& list = (*run)["list-without-a-floppy"];
    EXPECT_EQ(list.Status, 0);
    EXPECT_EQ(list.Output,
              "/dev/fd0   no disk\n/dev/sda   QEMU QEMU HARDDISK   1.44 MB\n/dev/sdb   QEMU QEMU HARDDISK   1.44 MB\n");
}

TEST_F(FloppyFaultsTest, ASectorTheDiskWillNotTakeIsNamed) {
    // blkdebug counts sectors from 0, the messages from 1.
    ExpectFailure("floppy-bad-write", 2, kImageFailed,
                  "Sector 311 of the disk in /dev/fd0 cannot be written; try another disk.");
    EXPECT_NE((*run)["floppy-bad-write"].Output.find("image failed: sector 311 of the disk could not be written"),
              std::string::npos);
}

TEST_F(FloppyFaultsTest, ASectorThatReadsBackWrongIsNamed) {
    // The floppy controller hands back zeros for a sector it cannot read;
    // the USB drive reports the error.
    ExpectFailure("floppy-bad-read", 3, "Verification failed: sector 20 of 2880", "");
    ExpectFailure("usb-bad-read", 3, "Verification failed: sector 901 of 2880", "");
    EXPECT_NE((*run)["floppy-bad-read"].Output.find("verify-image failed: sector 20 of the disk reads back different"),
              std::string::npos);
    EXPECT_NE((*run)["usb-bad-read"].Output.find("verify-image failed: sector 901 of the disk could not be read back"),
              std::string::npos);
}

TEST_F(FloppyFaultsTest, ADiskChangedAfterTheImageGetsNoFiles) {
    ExpectFailure("floppy-changed", 2, "tamrix-mkdisk: Failed to write configuration file to floppy drive",
                  "The disk in /dev/fd0 was changed during the build.");
    EXPECT_TRUE(AllZero(scratch + "after-swap.img"));
}

TEST_F(FloppyFaultsTest, AUsbFloppyPulledOutMidWriteFailsAtOnce) {
    ExpectFailure("usb-pulled-out", 2, kImageFailed,
                  UsbDevice("usb-pulled-out") + " was disconnected during the build.");
    EXPECT_EQ((*run)["usb-pulled-out"].Output.find("still running"), std::string::npos);
}

// At 60 KB/s the image takes about 24 s; the progress line must move all the
// way through it, with the pace and the time left.
TEST_F(FloppyFaultsTest, ProgressAtAFloppysPaceIsSpreadOverTheWrite) {
    const GuestCaseResult& result = (*run)["floppy-pace"];
    EXPECT_EQ(result.Status, 0) << result.Output;
    const std::regex line("\rimage: ([0-9]+) %, ([0-9]+) KB/s, ([0-9]+):([0-9]{2}) left");
    std::map<int, double> firstSeen;  // percent -> seconds
    std::string screen;
    for (const TerminalChunk& chunk : run->Terminal) {
        screen += chunk.Bytes;
        for (std::sregex_iterator match(screen.begin(), screen.end(), line), end; match != end; ++match)
            firstSeen.emplace(std::stoi((*match)[1]), chunk.Seconds);
        const std::size_t lastReturn = screen.rfind('\r');
        if (lastReturn != std::string::npos) screen.erase(0, lastReturn);
    }
    ASSERT_FALSE(firstSeen.empty()) << result.Output;
    const double start = firstSeen.begin()->second;
    const double end = firstSeen.rbegin()->second;
    EXPECT_GT(end - start, 10.0) << "the write took " << end - start << " s";
    // A quarter of the image a quarter of the way through, give or take.
    for (int percent : {25, 50, 75}) {
        const auto reached = firstSeen.lower_bound(percent);
        ASSERT_NE(reached, firstSeen.end()) << percent;
        const double share = (reached->second - start) / (end - start);
        EXPECT_NEAR(share, percent / 100.0, 0.15) << percent << "% came at " << share * 100 << "% of the time";
    }
}

}  // namespace
}  // namespace tamrix::test
