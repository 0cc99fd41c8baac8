// SPDX-License-Identifier: GPL-3.0-or-later
// Open Disk in the window, on the fake platform's drive A:: a disk this
// wizard wrote comes back into a new window's pages, which write the same
// files again without a key typed; a disk another program made, or one that
// cannot be read, changes nothing.
#include "qt/build_fixture.h"

#include "qt/qtfiledialog.h"

#include <QLabel>

#include <utility>
#include <vector>

#include "files.h"
#include "floppy/diskplaces.h"
#include "gzmain.h"
#include "paths.h"
#include "tarread.h"

namespace tamrix::test {
namespace {

// The fake platform keeps the floppy's files while the window is replaced, so a disk written in
// one window can be opened in the next. Two builds are compared through DiskContents, which leaves
// out what differs from one build to the other by time alone.
class OpenDiskTest : public BuildTest {
protected:
    // A window of its own, as a later run of the program starts.
    void NewWindow() {
        // The new window is made before the assignment destroys the old one, so for a moment both
        // exist.
        form = std::make_unique<TfrmTamrixWizard>();
        ASSERT_FALSE(form->StartupFailed());
        ShowForm(*form);
    }
    void OpenDriveA() {
        // Drops the boxes of earlier steps, so that index 0 is the question and index 1 what the
        // window says about the disk. Yes is the button for drive A:.
        boxes.boxes.clear();
        boxes.answers = {QMessageBox::Yes};
        Button("btnMainOpenDisk")->click();
    }
    std::map<std::string, std::string> DiskFiles() { return platform.FloppyFiles(); }
    // The disk's files, with the driver archive as the names and bytes of its
    // members: the tar headers carry the time each build wrote its files.
    std::map<std::string, std::string> DiskContents() {
        std::map<std::string, std::string> contents = DiskFiles();
        // A reference into the map: what is written to it below replaces the packed archive in the
        // returned contents.
        std::string& archive = contents["a:\\modules.tgz"];
        // Room for 4 << 20 = 4194304 bytes of tar. gzunpack reports in size how much it filled,
        // and the resize cuts off the rest.
        std::string tar(4 << 20, '\0');
        std::size_t size = 0;
        EXPECT_EQ(gzunpack(archive.data(), archive.size(), tar.data(), tar.size(), &size), 0);
        tar.resize(size);
        // ReadTar takes a file's path, so the unpacked bytes go through a scratch file.
        const std::string file = MakeScratchDir("opendisk_archive") + "modules.tar";
        WriteAll(file, tar);
        archive.clear();
        // The length between name and data keeps members apart: a member "a" holding "bc" becomes
        // "a", "2" and "bc" on three lines.
        for (const TarEntry& entry : ReadTar(file).value_or(std::vector<TarEntry>{}))
            archive += entry.name + "\n" + std::to_string(entry.data.size()) + "\n" + entry.data;
        // An unreadable tar gives no entries. Without this check two broken archives would compare
        // as equal.
        EXPECT_FALSE(archive.empty());
        return contents;
    }
};

TEST_F(OpenDiskTest, AWrittenDiskComesBackAndIsWrittenAgainTheSame) {
    Find<QCheckBox>("cbLocalConfig")->click();
    Box("edtLocalIP")->setText("172.16.9.1");
    Box("edtLocalNetmask")->setText("255.255.255.0");
    Box("edtSyslogServer")->setText("Log-Host.Example");
    Find<QCheckBox>("cbDHCPServer")->click();
    Box("edtDHCPPoolSize")->setText("40");
    // Gives the pool size box the focus and takes it away again, as a user leaving the box does.
    FocusBox(Box("edtDHCPPoolSize"));
    FocusBox(Box("edtSyslogServer"));
    Box("edtCardAddr1")->setText("300");
    Box("edtCardIRQ2")->setText("9");
    Box("edtPPPoEPrimaryDNS")->setText("192.0.2.53");
    Answer(Connection::PPPoE, "ne2k-pci", "ne2k-pci");
    CreateDisk();
    ASSERT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    const std::map<std::string, std::string> written = DiskContents();
    // Makes sure the comparison at the end covers the packages file too.
    ASSERT_EQ(written.count("a:\\packages"), 1u);

    NewWindow();
    OpenDriveA();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Question);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Information) << boxes.boxes[1].Text.toStdString();
    EXPECT_EQ(Box("edtLocalIP")->text(), "172.16.9.1");
    EXPECT_EQ(Box("edtSyslogServer")->text(), "Log-Host.Example");
    EXPECT_TRUE(Find<QRadioButton>("rbUsePPPoEIP")->isChecked());
    EXPECT_EQ(Box("edtPPPoEPasswd1")->text(), "pw");
    // The repeated password must be filled in as well, since the pages are passed below without
    // typing.
    EXPECT_EQ(Box("edtPPPoEPasswd2")->text(), "pw");
    EXPECT_EQ(Box("edtDHCPPoolSize")->text(), "40");
    EXPECT_EQ(Find<QComboBox>("cbCardType2")->currentText(), "ne2k-pci");
    // Typed above as 300, the address comes back with its hexadecimal prefix; the second card's,
    // not typed here, comes back as 0x0.
    EXPECT_EQ(Box("edtCardAddr1")->text(), "0x300");
    EXPECT_EQ(Box("edtCardAddr2")->text(), "0x0");
    EXPECT_EQ(Box("edtCardIRQ2")->text(), "9");
    // isHidden asks for the label's own state, so it works while the label's page is not the one
    // shown.
    EXPECT_FALSE(Find<QLabel>("lblAdminKept")->isHidden());

    // Over every page without a key typed, and onto the disk again.
    for (int page = 0; page < 7; ++page) {
        // A page that refuses its entries leaves the index where it was, and the check stops there
        // with the button's name.
        Button(kNextButtons[page])->click();
        ASSERT_EQ(Find<QStackedWidget>("WizBook1")->currentIndex(), page + 1) << kNextButtons[page];
    }
    // Emptied first, so that the configuration compared below must come from the second build and
    // cannot be left over from the first.
    platform.SetFloppyFile("a:\\config\\tamrix.cfg", "");
    CreateDisk();
    ASSERT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    EXPECT_EQ(DiskContents(), written);
}

TEST_F(OpenDiskTest, ADiskAnotherProgramMadeOrOneThatCannotBeReadChangesNothing) {
    Answer(Connection::Dhcp);
    CreateDisk();
    // The good configuration, kept as the base for the edited case and to be put back for the
    // archive case.
    const std::string config = DiskFiles().at("a:\\config\\tamrix.cfg");
    NewWindow();
    Find<QCheckBox>("cbLocalConfig")->click();
    // An entry made in the new window, which a refused disk must leave as it is.
    Box("edtLocalIP")->setText("10.9.9.9");

    struct Case {
        const char* what;
        std::function<void()> disk;
        QString said;
    };
    // The cases run in this order on one floppy, each starting from what the one before left
    // there.
    const Case cases[] = {
        {"an empty configuration", [&] { platform.SetFloppyFile("a:\\config\\tamrix.cfg", ""); },
         QString::fromStdString("Its " + DiskFileShown("a:\\config\\tamrix.cfg") +
                                " was not written by this program (the file has no LOCAL_IPADDR line).")},
        {"another program's configuration",
         [&] { platform.SetFloppyFile("a:\\config\\tamrix.cfg", "HOSTNAME=gateway\nIPADDR=10.0.0.1\n"); },
         "was not written by this program"},
        {"a line changed by hand",
         [&] {
             std::string edited = config;
             edited.replace(edited.find("LOCAL_NETWORK="), 14, "LOCAL_NETWORK=10.0.0.0\nX");
             platform.SetFloppyFile("a:\\config\\tamrix.cfg", edited);
         },
         "was not written by this program"},
        {"an archive that is no archive",
         [&] {
             // The cases before this one overwrote the configuration. With the good one back, only
             // the archive can be the reason for the refusal.
             platform.SetFloppyFile("a:\\config\\tamrix.cfg", config);
             platform.SetFloppyFile("a:\\modules.tgz", "not gzip");
         },
         QString::fromStdString("Its driver archive " + DiskFileShown("a:\\modules.tgz") + " cannot be read")},
    };
    for (const Case& c : cases) {
        c.disk();
        const QString before = Box("edtLocalIP")->text();
        OpenDriveA();
        // The question, then the warning. Stopping here on any other count keeps the reads of the
        // second box in range.
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.what;
        EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Warning);
        EXPECT_TRUE(boxes.boxes[1].Text.startsWith("The disk in drive A: ")) << boxes.boxes[1].Text.toStdString();
        EXPECT_TRUE(boxes.boxes[1].Text.contains(c.said)) << c.what << ": " << boxes.boxes[1].Text.toStdString();
        EXPECT_EQ(Box("edtLocalIP")->text(), before);
        EXPECT_TRUE(Find<QLabel>("lblAdminKept")->isHidden());
    }

    // Cancel asks for nothing more.
    boxes.boxes.clear();
    // The one box expected is the question itself, with no result or warning after it.
    boxes.answers = {QMessageBox::Cancel};
    Button("btnMainOpenDisk")->click();
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
}  // namespace tamrix::test
