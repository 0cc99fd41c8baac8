// SPDX-License-Identifier: GPL-3.0-or-later
// The disk build's form tests share this: an installation with a small
// image, data files and module files, answers for each kind of connection,
// and readers of the page's rows, buttons and boxes.
#pragma once

#include "files.h"
#include "floppyimage.h"
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

namespace tamrix::test {

namespace fs = std::filesystem;

// Prepares a wizard form that can build a disk and reads back what the build did. Set-up stocks
// the installation behind the already opened form, Answer fills the pages and moves to the build
// page, and CreateDisk presses its button. The fake platform and the message recorder, both
// inherited, collect what happens, and the remaining helpers turn that and the page's widgets into
// values a test can compare. Call Answer before CreateDisk, because it is what brings the form to
// the build page.
inline const QString kCaption = "Tamrix Disk Creator";
inline const QString kImageFailed =
    "Failed to properly write disk image. Make sure the floppy is not in use and contains a blank floppy disk, then "
    "try again.";
inline const QString kTempFilesFailed =
    "Failed to create the configuration temporary files, make sure your hard drive is not full and try again.";
inline const QString kArchiveFailed =
    "Failed to create the driver archive, make sure the installation folder is complete and your hard drive is not "
    "full, then try again.";
inline const QString kArchiveCopyFailed =
    "Failed to write configuration file to floppy drive, make sure it is not in use and try again";
inline const QString kConfigCopyFailed =
    "Failed to write configuration file to floppy, make sure it is not in use and try again";
inline const QString kPackagesCopyFailed =
    "Failed to write package definition file to floppy, make sure it is not in use and try again";
inline const QString kSucceeded = "Tamrix boot disk successfully created.";

inline const char* const kModules[] = {"af_packet",    "ne2k-pci",    "3c59x",       "e100",      "8390",
                                       "slhc",         "ppp_generic", "ppp_synctty", "ppp_async", "zlib_inflate",
                                       "zlib_deflate", "bsd_comp",    "ppp_deflate"};

using test::ReadAll;

enum class Connection { Dhcp, Static, PPPoE, Dialup };

// The status labels as the page shows them: hidden, or their caption.
struct Labels {
    // Filled by position in Status(), so a change of order here must be made there too.
    std::string archive, packages, config;
    bool operator==(const Labels&) const = default;
};
// GoogleTest prints a failed comparison through this, so it must stay in the namespace of Labels
// to be found.
inline std::ostream& operator<<(std::ostream& out, const Labels& l) {
    return out << "{" << l.archive << ", " << l.packages << ", " << l.config << "}";
}

class BuildTest : public WizardTest {
public:
    // The base goes first because it makes installation_ and the form that the lines below read.
    // The files written here therefore appear only after the form has started.
    void SetUp() override {
        WizardTest::SetUp();
        app = installation_->appDir;
        // The form's files go into its own folder inside TEMP.
        tempDir = Fields().TempDir();
        // The same folder in two spellings: tempDir as the form holds it, temp for the test's own
        // file access.
        temp = platform.NativePath(tempDir);
        fs::create_directories(app + "images");
        fs::create_directories(app + "files/modules");
        image = test::FloppyImage();
        WriteTextFile(app + "images/tamrix.img", image);
        // The name listed here matches the section written to modules.inf below; change both
        // together.
        WriteTextFile(app + "data/reqmods.txt", "af_packet\r\n");
        WriteTextFile(app + "data/modules.inf",
                      "[af_packet]\r\ndestination=lib/modules/\r\nfilename=af_packet.o\r\nsource=files\\modules\\\r\n"
                      "perms=0644\r\ntype=file\r\n");
        // Each module file holds its own name as its content, so e100.o contains "e100" and a test
        // can tell which module some bytes came from.
        for (const char* module : kModules) WriteTextFile(app + "files/modules/" + module + ".o", module);
    }

    FakePlatform& Fake() { return platform; }
    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(name); }

    // Answers the pages for a connection and two drivers, then passes the
    // card page so that the form looks the drivers up.
    void Answer(Connection connection, const char* driver1 = "e100", const char* driver2 = "3c59x") {
        Box("edtRootPass1")->setText("secret");
        Box("edtRootPass2")->setText("secret");
        switch (connection) {
            case Connection::Dhcp: Find<QRadioButton>("rbUseDHCP")->setChecked(true); break;
            case Connection::Static: Find<QRadioButton>("rbUseStaticIP")->setChecked(true); break;
            case Connection::PPPoE:
                Find<QRadioButton>("rbUsePPPoEIP")->setChecked(true);
                Box("edtPPPoEUsername")->setText("user");
                Box("edtPPPoEPasswd1")->setText("pw");
                break;
            case Connection::Dialup:
                Find<QRadioButton>("rbUsePPPDialup")->setChecked(true);
                Box("edtPPPUserName")->setText("user");
                Box("edtPPPPassword")->setText("pw");
                Box("edtPPPDeviceName")->setText("/dev/ttyS0");
                break;
        }
        Find<QComboBox>("cbCardType1")->setEditText(driver1);
        Find<QComboBox>("cbCardType2")->setEditText(driver2);
        // Jumps straight to the card page, so the Next handlers of the earlier pages don't run;
        // only the click below goes through a handler.
        Find<QStackedWidget>("WizBook1")->setCurrentIndex(6);
        Button("btnStep6Next")->click();
        // A failure here returns from Answer only; the calling test carries on unless it checks
        // for fatal failures itself.
        ASSERT_EQ(Find<QStackedWidget>("WizBook1")->currentIndex(), 7);
        boxes.boxes.clear();
    }

    // Both records are emptied before the click, so Created and OnlyBox see this build alone.
    // Queued answers are kept, so a test can fill boxes.answers beforehand.
    void CreateDisk() {
        platform.ClearCalls();
        boxes.boxes.clear();
        Button("btnCreateDisk1")->click();
    }

    std::string Label(const char* name) {
        QLabel* label = Find<QLabel>(name);
        // isHidden looks at the label's own state; isVisible would also be false whenever a parent
        // is not shown.
        return label->isHidden() ? "hidden" : label->text().toStdString();
    }
    Labels Status() { return {Label("lblCreateDrvTar"), Label("lblCreatePkg"), Label("lblCreateConf")}; }

    // False as soon as one of the three is disabled, so it does not prove that all of them are.
    bool ButtonsEnabled() {
        return Button("btnCreateDisk1")->isEnabled() && Button("btnBuildDiskNext")->isEnabled() &&
               Button("btnBuildDiskBack")->isEnabled();
    }

    // The one box of the run: its text, with the caption and icon checked.
    QString OnlyBox(QMessageBox::Icon icon) {
        EXPECT_EQ(boxes.boxes.size(), 1u);
        // The count check above does not stop the run, so this guards the indexing below. With two
        // boxes the failure is recorded and the first one's text is still returned.
        if (boxes.boxes.empty()) return {};
        EXPECT_EQ(boxes.boxes[0].Caption, kCaption);
        EXPECT_EQ(boxes.boxes[0].Icon, icon);
        EXPECT_EQ(boxes.boxes[0].Buttons, QMessageBox::Ok);
        return boxes.boxes[0].Text;
    }

    // Searches the recorded calls, not the folder, so a file that the build deleted afterwards
    // still counts. The path must match in the form's own spelling, hence tempDir and not temp.
    bool Created(const std::string& name) {
        const auto calls = platform.CallsOf({"CreateNew"});
        return std::find(calls.begin(), calls.end(), "CreateNew " + tempDir + name) != calls.end();
    }
    // Whether the disk in drive A: holds the file `target` ("a:\\packages").
    bool OnDisk(const std::string& target) { return platform.FloppyFiles().count(target) > 0; }

    std::string app, temp, tempDir;
    // The exact bytes stored as tamrix.img, kept for comparison with what reaches the disk.
    std::string image;
};

}  // namespace tamrix::test
