// SPDX-License-Identifier: GPL-3.0-or-later
// What tamrix-mkdisk says of the disk it wrote and of the disk it finds: the
// file or device named whole with the next step, a disk holding someone's
// files refused unless --overwrite, a device that is no floppy drive refused
// as such, and every value the router cannot use refused by its key.
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

#include <filesystem>
#include <sstream>
#include <vector>

#include "files.h"
#include "hash/md5crypt.h"
#include "kernel_fixtures.h"
#include "qt/wizard_window.h"
#include "runshell.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

const std::string kAnswers = "[admin]\nauth = $1$$" + MD5Crypt("secret") +
                             "\n[internet]\ntype = dhcp\n[cards]\nlocal_driver = e100\ninternet_driver = e100\n";

class MkdiskDiskTest : public ScratchTest {
protected:
    void SetUp() override {
        UseScratch("mkdisk_disks_");
        ::unsetenv("TAMRIX_DRIVE_A");
        WriteFile(scratch + "router.ini", kAnswers);
    }
    Outcome Mkdisk(const std::string& args, const std::string& folder = "") {
        return RunShell((folder.empty() ? "" : "cd " + Quote(folder) + " && ") + Quote(AppDir() + "tamrix-mkdisk") +
                        " --answers " + Quote(scratch + "router.ini") + " " + args + " </dev/null");
    }
    // A 1.44 MB FAT volume as another program leaves it, with the files named.
    std::string ForeignDisk(const std::string& name, const std::vector<std::string>& files) {
        const std::string disk = scratch + name;
        EXPECT_EQ(RunShell(Mtools("mformat", disk) + " -C -f 1440 ::").status, 0);
        for (const std::string& file : files) {
            WriteFile(scratch + "file", "someone's " + file);
            if (file.find('/') != std::string::npos) {
                EXPECT_EQ(RunShell(Mtools("mmd", disk) + " ::/" + file.substr(0, file.find('/'))).status, 0);
            }
            EXPECT_EQ(
                RunShell(Mtools("mcopy", disk) + " " + Quote(scratch + "file") + " " + Quote("::/" + file)).status, 0);
        }
        return disk;
    }
};

// The whole name of the file written, also when --drive gave a relative one;
// the stand-in data make no disk that boots, so no next step for one is offered.
TEST_F(MkdiskDiskTest, NamesTheImageFileWrittenWhole) {
    fs::create_directories(scratch + "work");
    const Outcome outcome = Mkdisk("--drive floppy.img --quiet", scratch + "work");
    ASSERT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("\nWritten to the image file " + scratch + "work/floppy.img.\n"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("but it will not boot"), std::string::npos) << outcome.output;
    EXPECT_EQ(outcome.output.find("Next:"), std::string::npos) << outcome.output;
}

// A disk holding files this program did not write is refused before anything
// is written, naming a few; --overwrite writes over it. An empty, blank or
// unformatted disk, and one this program made, need no --overwrite.
TEST_F(MkdiskDiskTest, ADiskWithSomeonesFilesIsWrittenOnlyWithOverwrite) {
    const std::string notes = ForeignDisk("notes.img", {"NOTES.TXT"});
    const std::string many =
        ForeignDisk("many.img", {"Shopping list.txt", "B.TXT", "photos/cat.jpg", "d.txt", "e.txt"});
    const std::string before = ReadAll(notes);
    const std::string manyBefore = ReadAll(many);
    struct Case {
        std::string disk;
        std::string said;
    };
    const Case refused[] = {
        {notes, notes + " holds a file that this program did not write: /NOTES.TXT. Writing the disk erases it. "
                        "Give --overwrite to write over the disk, or choose another one.\n"},
        {many,
         many + " holds files that this program did not write: /Shopping list.txt, /B.TXT, /D.TXT and 2 more. Writing "
                "the disk erases them."},
    };
    for (const Case& c : refused) {
        const Outcome outcome = Mkdisk("--drive " + Quote(c.disk) + " --quiet");
        EXPECT_EQ(outcome.status, 2) << outcome.output;
        EXPECT_NE(outcome.output.find("tamrix-mkdisk: " + c.said), std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find("image: "), std::string::npos) << outcome.output;
    }
    EXPECT_EQ(ReadAll(notes), before);
    EXPECT_EQ(ReadAll(many), manyBefore);

    const Outcome overwritten = Mkdisk("--drive " + Quote(notes) + " --overwrite --quiet");
    ASSERT_EQ(overwritten.status, 0) << overwritten.output;
    EXPECT_NE(RunShell(Mtools("mtype", notes) + " ::/config/tamrix.cfg").output.find("INETTYPE=ETHERNET_DHCP"),
              std::string::npos);

    // The disk it made is written again without a question, as are disks with nothing of anyone's on them.
    WriteFile(scratch + "blank.img", std::string(1474560, '\0'));
    std::string random(1474560, '\0');
    for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    WriteFile(scratch + "random.img", random);
    const std::string empty = ForeignDisk("empty.img", {});
    for (const std::string& disk : {notes, scratch + "blank.img", scratch + "random.img", empty, scratch + "new.img"}) {
        const Outcome outcome = Mkdisk("--drive " + Quote(disk) + " --quiet");
        EXPECT_EQ(outcome.status, 0) << disk << "\n" << outcome.output;
    }
}

// The window asks the same before it writes over someone's files, naming
// them: No leaves the disk as it was, Yes writes it.
class WindowDiskTest : public MkdiskDiskTest, protected WizardWindow {
protected:
    void TearDown() override { CloseForm(); }
    void CreateDisk(int answer) {
        Find<QLineEdit>("edtRootPass1")->setText("secret");
        Find<QLineEdit>("edtRootPass2")->setText("secret");
        Find<QComboBox>("cbCardType1")->setEditText("e100");
        Find<QComboBox>("cbCardType2")->setEditText("e100");
        Find<QStackedWidget>("WizBook1")->setCurrentIndex(6);
        Next("btnStep6Next", 7);
        boxes.boxes.clear();
        boxes.answers = {answer};
        Find<QPushButton>("btnCreateDisk1")->click();
    }
};

TEST_F(WindowDiskTest, TheWindowAsksBeforeWritingOverSomeonesFiles) {
    const std::string notes = ForeignDisk("notes.img", {"NOTES.TXT", "Shopping list.txt"});
    const std::string before = ReadAll(notes);
    OpenForm(notes);
    CreateDisk(QMessageBox::No);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Question);
    EXPECT_EQ(boxes.boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.boxes[0].Text.toStdString(),
              notes +
                  " holds files that this program did not write: /NOTES.TXT and /Shopping list.txt. Writing the "
                  "disk erases them.\n\nWrite the disk over them?");
    EXPECT_EQ(ReadAll(notes), before);

    CreateDisk(QMessageBox::Yes);
    ASSERT_GE(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes.back().Icon, QMessageBox::Information) << boxes.boxes.back().Text.toStdString();
    EXPECT_NE(RunShell(Mtools("mtype", notes) + " ::/config/tamrix.cfg").output.find("INETTYPE=ETHERNET_DHCP"),
              std::string::npos);

    // The disk it made now is written again without a question.
    CreateDisk(QMessageBox::No);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Information) << boxes.boxes[0].Text.toStdString();
}

// A hard disk is no floppy drive, whoever asks: the user who may not open it
// is told so, never to join a group that would open every disk to them.
TEST_F(MkdiskDiskTest, ADeviceThatIsNoFloppyDriveIsRefusedAsSuch) {
    WriteFile(scratch + "disk.raw", std::string(8 << 20, '\0'));
    LoopDevice disk(scratch + "disk.raw");
    ::chmod(disk.Path().c_str(), 0600);
    ::chmod(scratch.c_str(), 0755);
    ::chmod((scratch + "router.ini").c_str(), 0644);
    ::chmod(temp.c_str(), 01777);
    const std::string said = disk.Path() + " is larger than a floppy disk (8,388,608 bytes): it is no floppy drive.";
    for (const std::string& as : {std::string(), std::string("setpriv --reuid=65534 --regid=65534 --clear-groups ")}) {
        const Outcome outcome =
            RunShell(as + Quote(AppDir() + "tamrix-mkdisk") + " --answers " + Quote(scratch + "router.ini") +
                     " --drive " + disk.Path() + " --quiet </dev/null");
        EXPECT_EQ(outcome.status, 2) << as << outcome.output;
        EXPECT_NE(outcome.output.find(said), std::string::npos) << as << outcome.output;
        EXPECT_EQ(outcome.output.find("group"), std::string::npos) << as << outcome.output;
    }
}

// A whole build asks of the device what the disk needs and no more: each
// sector written once and read back once, whatever the device's read-ahead,
// and one flush; besides, the look for someone else's files reads the boot
// sector of a blank disk, and the file system alone of a disk made before.
TEST_F(MkdiskDiskTest, ABuildWritesAndReadsBackEachSectorOnce) {
    constexpr double kSectors = 2880;
    WriteFile(scratch + "floppy.raw", std::string(1474560, '\0'));
    // Attached by losetup, so that no descriptor of this test holds the device while the command writes it.
    const Outcome attached = RunShell("losetup --find --show " + Quote(scratch + "floppy.raw"));
    ASSERT_EQ(attached.status, 0) << attached.output;
    const std::string device = attached.output.substr(0, attached.output.find('\n'));
    ASSERT_EQ(device.rfind("/dev/loop", 0), 0u) << device;
    struct Detach {
        std::string device;
        ~Detach() { RunShell("losetup -d " + device); }
    } detach{device};
    const std::string name = device.substr(5);
    // Where udev runs, its look at the new device is over before the counting starts.
    RunShell("command -v udevadm >/dev/null && udevadm settle 2>/dev/null; true");
    ASSERT_EQ(RunShell("echo 2560 > /sys/block/" + name + "/queue/read_ahead_kb").status, 0);
    // Sectors read, sectors written and flushes so far, as the kernel counts them.
    auto counters = [&] {
        std::istringstream stat(ReadAll("/sys/block/" + name + "/stat"));
        std::vector<double> fields;
        for (double field; stat >> field;) fields.push_back(field);
        return std::vector<double>{fields.at(2), fields.at(6), fields.at(15)};
    };
    for (const double lookedAt : {1.0, 25.0}) {
        SCOPED_TRACE(lookedAt);
        const std::vector<double> before = counters();
        const Outcome outcome = Mkdisk("--drive " + device + " --quiet");
        ASSERT_EQ(outcome.status, 0) << outcome.output;
        const std::vector<double> after = counters();
        // The boot sector, the first FAT, the root folder and the config folder of the disk before.
        EXPECT_EQ(after[0] - before[0], kSectors + lookedAt);
        EXPECT_EQ(after[1] - before[1], kSectors);
        EXPECT_EQ(after[2] - before[2], 1);
    }
}

}  // namespace
}  // namespace tamrix::test
