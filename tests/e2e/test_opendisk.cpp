// SPDX-License-Identifier: GPL-3.0-or-later
// A disk's settings read back on the real platform: a floppy the window
// wrote is opened in a new window, changed and written again without a key
// typed but the change; tamrix-mkdisk --from-disk prints its answers file,
// which rebuilds the same configuration; a disk another program made, or
// none at all, is refused with its reason. The floppies are read with mtools
// and GNU tar, the files compared with cmp.
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <filesystem>
#include <fstream>

#include "craftedvolumes.h"
#include "qt/qtfiledialog.h"
#include "qt/wizard_window.h"
#include "runshell.h"
#include "text/textlines.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

class OpenDiskTest : public ScratchTest, protected WizardWindow {
protected:
    void SetUp() override {
        UseScratch("opendisk_");
        previousOpen = SetOpenFileHandler([this](const FileRequest&) { return QString::fromStdString(openPath); });
    }
    void TearDown() override {
        CloseForm();
        SetOpenFileHandler(previousOpen);
    }
    void Walk(int from = 0) {
        for (int page = from; page < 7; ++page) Next(kNextButtons[page], page + 1);
    }
    void CreateDisk() {
        boxes.boxes.clear();
        Find<QPushButton>("btnCreateDisk1")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        ASSERT_EQ(boxes.boxes[0].Text.toStdString(), "Tamrix boot disk successfully created.");
    }
    // Open Disk answered Yes (drive A:) or No and the image file.
    void OpenDisk(QMessageBox::StandardButton where, const std::string& image = "") {
        openPath = image;
        boxes.boxes.clear();
        boxes.answers = {where};
        Find<QPushButton>("btnMainOpenDisk")->click();
    }
    // The disk's three files and its module list, in a folder of their own.
    std::string Unpack(const std::string& disk, const std::string& name) {
        const std::string out = scratch + name + "/";
        fs::create_directories(out);
        for (const char* file : {"config/tamrix.cfg", "modules.tgz", "packages"})
            EXPECT_EQ(RunShell(Mtools("mcopy", disk) + " ::/" + file + " " + Quote(out)).status, 0) << file;
        EXPECT_EQ(
            RunShell("tar -xzOf " + Quote(out + "modules.tgz") + " etc/modules > " + Quote(out + "modules")).status, 0);
        return out;
    }
    bool Same(const std::string& a, const std::string& b) {
        return RunShell("cmp " + Quote(a) + " " + Quote(b)).status == 0;
    }

    std::string openPath;
    FileHandler previousOpen;
};

TEST_F(OpenDiskTest, AFloppyTheWindowWroteIsOpenedChangedAndWrittenAgain) {
    OpenForm(scratch + "floppy.img");
    Next("btnMainNext", 1);
    Find<QCheckBox>("cbLocalConfig")->click();
    Type("edtLocalIP", "10.20.30.1");
    Type("edtLocalNetmask", "255.255.255.0");
    FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    Next("btnLocalConfigNext", 2);
    Type("edtRootPass1", "router secret");
    Type("edtRootPass2", "router secret");
    Next("btnStep2Next", 3);
    Type("edtSyslogServer", "loghost");
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUsePPPoEIP")->click();
    Type("edtPPPoEUsername", "Joe@ISP");
    Type("edtPPPoEPasswd1", "isp 'secret'");
    Type("edtPPPoEPasswd2", "isp 'secret'");
    Type("edtPPPoEPrimaryDNS", "192.0.2.53");
    Next("btnInetTypeNext", 5);
    Find<QCheckBox>("cbDHCPServer")->click();
    Type("edtDHCPPoolSize", "50");
    FocusBox(Find<QPushButton>("btnStep5Next"));
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("ne2k-pci");
    Find<QComboBox>("cbCardType2")->setEditText("ne2k-pci");
    Type("edtCardAddr1", "300");
    Type("edtCardIRQ2", "9");
    Next("btnStep6Next", 7);
    CreateDisk();
    fs::copy_file(scratch + "floppy.img", scratch + "first.img");
    const std::string first = Unpack(scratch + "first.img", "first");

    // A later run opens the disk in drive A:, changes the log server alone and writes the disk again.
    CloseForm();
    OpenForm(scratch + "floppy.img");
    OpenDisk(QMessageBox::Yes);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Information) << boxes.boxes[1].Text.toStdString();
    EXPECT_EQ(Find<QLineEdit>("edtLocalIP")->text(), "10.20.30.1");
    EXPECT_EQ(Find<QLineEdit>("edtPPPoEPasswd1")->text(), "isp 'secret'");
    Next("btnMainNext", 1);
    Walk(1);
    Find<QStackedWidget>("WizBook1")->setCurrentIndex(3);
    Type("edtSyslogServer", "otherhost");
    Find<QStackedWidget>("WizBook1")->setCurrentIndex(7);
    CreateDisk();
    const std::string second = Unpack(scratch + "floppy.img", "second");
    EXPECT_TRUE(Same(first + "modules", second + "modules"));
    EXPECT_TRUE(Same(first + "packages", second + "packages"));
    std::string changed = ReadAll(first + "tamrix.cfg");
    changed.replace(changed.find("LOGGING_HOST=loghost"), 20, "LOGGING_HOST=otherhost");
    EXPECT_EQ(ReadAll(second + "tamrix.cfg"), changed);

    // The first disk opened as an image file brings its own log server back.
    OpenDisk(QMessageBox::No, scratch + "first.img");
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Information) << boxes.boxes[1].Text.toStdString();
    EXPECT_EQ(Find<QLineEdit>("edtSyslogServer")->text(), "loghost");

    // The command prints the disk's answers file, which builds the same configuration.
    const auto printed = RunShell(Quote(AppDir() + "tamrix-mkdisk") + " --from-disk " + Quote(scratch + "first.img") +
                                  " > " + Quote(scratch + "disk.ini"));
    ASSERT_EQ(printed.status, 0) << printed.output;
    ::chmod((scratch + "disk.ini").c_str(), 0600);
    const std::string answers = ReadAll(scratch + "disk.ini");
    EXPECT_NE(answers.find("auth = $1$$" + CryptHash("router secret") + "\n"), std::string::npos) << answers;
    EXPECT_EQ(answers.find("router secret"), std::string::npos) << answers;
    const auto built = RunShell(Quote(AppDir() + "tamrix-mkdisk") + " --quiet --answers " +
                                Quote(scratch + "disk.ini") + " --drive " + Quote(scratch + "third.img"));
    ASSERT_EQ(built.status, 0) << built.output;
    const std::string third = Unpack(scratch + "third.img", "third");
    for (const char* file : {"tamrix.cfg", "modules", "packages"})
        EXPECT_TRUE(Same(first + file, third + file)) << file;
}

TEST_F(OpenDiskTest, ADiskAnotherProgramMadeOrNoneAtAllIsRefusedWithItsReason) {
    const std::string blank = scratch + "blank.img";
    ASSERT_EQ(RunShell(Mtools("mformat", blank) + " -C -f 1440 ::").status, 0);
    const std::string foreign = scratch + "foreign.img";
    fs::copy_file(blank, foreign);
    std::ofstream(scratch + "tamrix.cfg") << "HOSTNAME=gateway\nIPADDR=10.0.0.1\n";
    ASSERT_EQ(RunShell(Mtools("mmd", foreign) + " ::/config").status, 0);
    ASSERT_EQ(RunShell(Mtools("mcopy", foreign) + " " + Quote(scratch + "tamrix.cfg") + " ::/config/").status, 0);
    std::ofstream(scratch + "random.img") << std::string(1474560, '\xF6');
    std::ofstream(scratch + "large.img") << std::string(3 << 20, '\0');
    ASSERT_EQ(::mkfifo((scratch + "fifo.img").c_str(), 0600), 0);
    // Two config/TAMRIX.CFG entries: mtools and the router take the first, so no one reader's choice may stand.
    for (const TCraftedVolume& crafted : CraftedVolumes(2880))
        if (crafted.Name == "two-tamrix-cfg") std::ofstream(scratch + "twice.img") << crafted.Bytes;

    // A disk of this program without its driver archive.
    ::setenv("TAMRIX_DRIVE_A", (scratch + "made.img").c_str(), 1);
    std::ofstream(scratch + "router.ini")
        << "[admin]\nauth = $1$$" + CryptHash("x") + "\n[cards]\nlocal_driver = e100\ninternet_driver = e100\n";
    ::chmod((scratch + "router.ini").c_str(), 0600);
    ASSERT_EQ(
        RunShell(Quote(AppDir() + "tamrix-mkdisk") + " --quiet --answers " + Quote(scratch + "router.ini")).status, 0);
    ::unsetenv("TAMRIX_DRIVE_A");
    ASSERT_EQ(RunShell(Mtools("mdel", scratch + "made.img") + " ::/modules.tgz").status, 0);

    const std::pair<std::string, std::string> cases[] = {
        // The disk's files by their Linux names, from the volume's root.
        {blank, "It holds no /config/tamrix.cfg, so it was not made by this program."},
        {foreign, "Its /config/tamrix.cfg was not written by this program (the file has no LOCAL_IPADDR line)."},
        {scratch + "random.img", "It holds no FAT file system, so it was not made by this program."},
        {scratch + "large.img", "It is larger than any floppy, so it is no floppy image."},
        {scratch + "none.img", "It does not exist."},
        {scratch + "fifo.img",
         "It cannot be read. " + scratch + "fifo.img is a pipe (FIFO), not a floppy drive or an image file."},
        {scratch + "twice.img",
         "Its FAT file system is not one that every reader reads alike: the folder CONFIG holds two entries named "
         "TAMRIX.CFG."},
        {scratch + "made.img", "It holds no driver archive /modules.tgz, so its network cards are not known."},
    };
    for (const auto& [disk, said] : cases) {
        const auto outcome = RunShell(Quote(AppDir() + "tamrix-mkdisk") + " --from-disk " + Quote(disk));
        EXPECT_EQ(outcome.status, 2) << disk << "\n" << outcome.output;
        EXPECT_EQ(outcome.output, "tamrix-mkdisk: " + disk + ": " + said + "\n");
    }

    // The window says the same and changes nothing.
    OpenForm(scratch + "blank.img");
    Find<QLineEdit>("edtSyslogServer")->setText("kept");
    OpenDisk(QMessageBox::No, foreign);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[1].Text.toStdString(), "\"" + foreign + "\" cannot be opened. " + cases[1].second);
    OpenDisk(QMessageBox::Yes);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Text.toStdString(),
              "The disk in drive A: (" + blank + ") cannot be opened. " + cases[0].second);
    EXPECT_EQ(Find<QLineEdit>("edtSyslogServer")->text(), "kept");
}

// The distribution's own installation data (here: the program's, with a
// boot loader on the base image and kernel objects for the modules) make a
// disk that the command and the window call a boot disk; the stand-ins say
// the disk will not boot; a folder that lacks files names them.
TEST_F(OpenDiskTest, InstallationDataSayWhatKindOfDiskIsMade) {
    const std::string dist = scratch + "dist/";
    fs::create_directories(dist);
    for (const char* folder : {"data", "files", "images"})
        fs::copy(AppDir() + folder, dist + folder, fs::copy_options::recursive);
    std::ofstream(scratch + "ldlinux.sys") << "a boot loader";
    ASSERT_EQ(
        RunShell(Mtools("mcopy", dist + "images/tamrix.img") + " " + Quote(scratch + "ldlinux.sys") + " ::/").status,
        0);
    for (const auto& module : fs::directory_iterator(dist + "files/modules"))
        if (module.path().extension() == ".o")
            std::ofstream(module.path()) << "\x7f"
                                            "ELF a kernel object";
    const std::string incomplete = scratch + "incomplete/", halfway = scratch + "halfway/";
    fs::copy(dist, incomplete, fs::copy_options::recursive);
    fs::copy(dist, halfway, fs::copy_options::recursive);
    std::ofstream(halfway + "files/modules/slhc.o") << "a stand-in";
    fs::remove(incomplete + "images/tamrix.img");
    fs::remove(incomplete + "files/modules/e100.o");

    std::ofstream(scratch + "router.ini")
        << "[admin]\nauth = $1$$" + CryptHash("x") + "\n[cards]\nlocal_driver = e100\ninternet_driver = e100\n";
    ::chmod((scratch + "router.ini").c_str(), 0600);
    const std::string build = Quote(AppDir() + "tamrix-mkdisk") + " --quiet --answers " + Quote(scratch + "router.ini");
    const std::string note = "This disk carries the router's settings, but it will not boot";
    const auto standIns = RunShell(build + " --drive " + Quote(scratch + "own.img"));
    EXPECT_EQ(standIns.status, 0) << standIns.output;
    EXPECT_NE(standIns.output.find(note), std::string::npos) << standIns.output;
    const auto own = RunShell(build + " --drive " + Quote(scratch + "dist.img") + " --data " + Quote(dist));
    EXPECT_EQ(own.status, 0) << own.output;
    EXPECT_EQ(own.output.find("will not"), std::string::npos) << own.output;
    EXPECT_EQ(own.output.find("stand-ins"), std::string::npos) << own.output;
    // Each build names the data it is made from, before its stages.
    EXPECT_NE(standIns.output.find("Installation data: stand-ins"), std::string::npos) << standIns.output;
    EXPECT_NE(own.output.find("Installation data: the distribution's own"), std::string::npos) << own.output;
    EXPECT_NE(own.output.find("1.44 MB floppies from \"" + dist + "\"."), std::string::npos) << own.output;
    const auto booting = RunShell(build + " --drive " + Quote(scratch + "halfway.img") + " --data " + Quote(halfway));
    EXPECT_EQ(booting.status, 0) << booting.output;
    EXPECT_NE(booting.output.find("This disk boots, but its driver archive holds stand-ins"), std::string::npos)
        << booting.output;
    ASSERT_EQ(RunShell(Mtools("mcopy", scratch + "dist.img") + " ::/modules.tgz " + Quote(scratch + "dist.tgz")).status,
              0);
    EXPECT_EQ(RunShell("tar -xzOf " + Quote(scratch + "dist.tgz") + " lib/modules/e100.o").output,
              "\x7f"
              "ELF a kernel object");
    const auto lacking = RunShell(build + " --drive " + Quote(scratch + "x.img") + " --data " + Quote(incomplete));
    EXPECT_EQ(lacking.status, 1);
    EXPECT_EQ(lacking.output, "tamrix-mkdisk: The installation data in \"" + incomplete +
                                  "\" lack images\\tamrix.img and files\\modules\\e100.o.\n");
    EXPECT_FALSE(fs::exists(scratch + "x.img"));

    // The window: the stand-ins' disk is no "ready-to-use" one; pointed at the distribution's data it is.
    OpenForm(scratch + "window.img");
    EXPECT_TRUE(Find<QLabel>("lblDiskKind")->isVisibleTo(form.get()) || !Find<QLabel>("lblDiskKind")->text().isEmpty());
    EXPECT_TRUE(Find<QLabel>("lblDiskKind")->text().startsWith(QString::fromStdString(note)));
    FileHandler previousFolder =
        SetFolderHandler([&](const FileRequest&) { return QString::fromStdString(incomplete); });
    boxes.boxes.clear();
    Find<QPushButton>("btnInstallationData")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.boxes[0].Text.contains("lack images\\tamrix.img")) << boxes.boxes[0].Text.toStdString();
    SetFolderHandler([&](const FileRequest&) { return QString::fromStdString(dist); });
    boxes.boxes.clear();
    Find<QPushButton>("btnInstallationData")->click();
    SetFolderHandler(previousFolder);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Information) << boxes.boxes[0].Text.toStdString();
    EXPECT_TRUE(Find<QLabel>("lblInstallationKind")->text().contains("the distribution's own"));
    EXPECT_TRUE(
        Find<QLabel>("lblInstallationKind")->toolTip().contains(QString::fromStdString("from \"" + dist + "\"")))
        << Find<QLabel>("lblInstallationKind")->toolTip().toStdString();
    EXPECT_TRUE(Find<QLabel>("lblDiskKind")->text().isEmpty());
    // No disk was made here yet, and the last page says so whatever the data make.
    Find<QStackedWidget>("WizBook1")->setCurrentIndex(8);
    EXPECT_FALSE(Find<QLabel>("Label33")->isVisible());
    EXPECT_TRUE(Find<QLabel>("lblDiskKind")->text().startsWith("No disk was made"));
}

}  // namespace
}  // namespace tamrix::test
