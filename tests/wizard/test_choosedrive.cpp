// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing drive A: in the window: the chooser's list, its image file
// question and its refusals, and the CreateDisk page's row that names the
// target, starts it and remembers it.
#include "qt/wizard_fixture.h"

#include "floppy/posix/drivechoice.h"
#include "platform/posix/posix_platform.h"
#include "posix/choosedrive.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// No base image: the chooser then checks what it can without one.
const std::string kImage = "\\nowhere\\tamrix.img";

// Answers the chooser's image file question with a fixed path for as long as it lives.
class ImageFileAnswer {
public:
    explicit ImageFileAnswer(QString answer)
        : previous_(TfrmChooseDrive::SetImageFileQuestion([this](QWidget*, const QString& start) {
              starts.push_back(start);
              return answer_;
          })),
          answer_(std::move(answer)) {}
    ~ImageFileAnswer() { TfrmChooseDrive::SetImageFileQuestion(previous_); }
    ImageFileAnswer(const ImageFileAnswer&) = delete;
    ImageFileAnswer& operator=(const ImageFileAnswer&) = delete;

    std::vector<QString> starts;

private:
    TfrmChooseDrive::ImageFileQuestion previous_;
    QString answer_;
};

class ChooseDriveTest : public WizardTest {
protected:
    void SetUp() override {
        ::unsetenv("TAMRIX_DRIVE_A");
        // A home of the test's own, without a documents folder, as root's often is.
        if (const char* real = std::getenv("HOME")) realHome = real;
        home = MakeScratchDir("choosedrive_home");
        home.pop_back();
        ::setenv("HOME", home.c_str(), 1);
        WizardTest::SetUp();
        root = MakeScratchDir("choosedrive_root");
    }
    void TearDown() override {
        WizardTest::TearDown();
        ::unsetenv("TAMRIX_DRIVE_A");
        ::setenv("HOME", realHome.c_str(), 1);
    }
    void Disk(const std::string& name, const std::string& number, const std::string& vendor) {
        const std::string block = root + "sys/block/" + name + "/";
        fs::create_directories(block + "device");
        WriteTextFile(block + "size", "2880\n");
        WriteTextFile(block + "dev", number + "\n");
        WriteTextFile(block + "device/vendor", vendor + "\n");
    }
    QLabel* DriveRow() { return Find<QLabel>("lblDriveA"); }
    // A window of its own, as a later run of the program starts.
    void NewWindow() {
        form = std::make_unique<TfrmTamrixWizard>();
        ShowForm(*form);
    }
    // Presses "Change..." and, inside the chooser, "Image File...".
    void ChooseImageFileInTheWindow() {
        QTimer::singleShot(0, form.get(), [this] {
            auto* chooser = form->findChild<TfrmChooseDrive*>();
            ASSERT_NE(chooser, nullptr);
            chooser->findChild<QPushButton*>("btnImageFile")->click();
            // A refused file keeps the chooser open; close it so the test goes on.
            if (chooser->isVisible()) chooser->reject();
        });
        Find<QPushButton>("btnChangeDrive")->click();
    }

    std::string root;
    std::string home, realHome;
};

TEST_F(ChooseDriveTest, ListsTheDrivesFoundAndTakesOnlyWhatTheWriteTakes) {
    Disk("fd0", "2:0", "");
    Disk("sdb", "8:16", "TEAC");
    TfrmChooseDrive chooser("/dev/sdb", kImage, root, form.get());
    auto* list = chooser.findChild<QListWidget*>("lbFloppyDrives");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "/dev/fd0   1.44 MB");
    EXPECT_EQ(list->item(1)->text(), "/dev/sdb   TEAC   1.44 MB");
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(chooser.findChild<QLabel*>("lblNoDrives")->isVisibleTo(&chooser));
    auto* ok = chooser.findChild<QPushButton*>("btnDriveOK");

    // The writer's message, then the platform's reason.
    const struct {
        void (FakePlatform::*refuse)(std::uint32_t);
        std::uint32_t error;
        const char* reason;
        const char* message;
    } refusals[] = {
        {&FakePlatform::FailCreateFileA, win::ERROR_ACCESS_DENIED, "You may not write to /dev/sdb.",
         "Unable to open the specified drive (5)\n\nYou may not write to /dev/sdb."},
        {&FakePlatform::RefuseLock, win::ERROR_SHARING_VIOLATION, "/dev/sdb is mounted at /media/floppy.",
         "Failed to lock destination drive (32)\n\n/dev/sdb is mounted at /media/floppy."},
        {&FakePlatform::RefuseLock, win::ERROR_FILE_TOO_LARGE, "", "Failed to lock destination drive (223)"},
    };
    for (const auto& refusal : refusals) {
        (platform.*refusal.refuse)(refusal.error);
        platform.SetFailureReason(refusal.reason);
        boxes.boxes.clear();
        ok->click();
        ASSERT_EQ(boxes.boxes.size(), 1u) << refusal.message;
        EXPECT_EQ(boxes.boxes[0].Text, refusal.message);
        EXPECT_EQ(boxes.boxes[0].Caption, "Tamrix Disk Creator");
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
        EXPECT_EQ(chooser.Chosen(), "");
        platform.AcceptDrive();
    }

    boxes.boxes.clear();
    list->setCurrentRow(0);
    ok->click();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Chosen(), "/dev/fd0");
}

// A drive plugged in or pulled out while the chooser is open comes and goes
// in its list, and the chosen row stays chosen; a disk taken out of a drive
// shows with Refresh.
TEST_F(ChooseDriveTest, TheListFollowsDrivesPluggedInAndRefreshes) {
    fs::create_directories(root + "dev");
    Disk("fd0", "2:0", "");
    TfrmChooseDrive chooser("/dev/fd0", kImage, root, form.get());
    auto* list = chooser.findChild<QListWidget*>("lbFloppyDrives");
    auto rows = [list] {
        std::vector<std::string> shown;
        for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text().toStdString());
        return shown;
    };
    // The list changes once the watch on dev/ has told the chooser; two seconds at the most.
    auto rowsOnceShown = [&](const std::vector<std::string>& expected) {
        for (int i = 0; i < 200 && rows() != expected; ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        return rows();
    };
    using Rows = std::vector<std::string>;
    ASSERT_EQ(rows(), Rows{"/dev/fd0   1.44 MB"});

    Disk("sdb", "8:16", "TEAC");
    WriteTextFile(root + "dev/sdb", "");
    EXPECT_EQ(rowsOnceShown({"/dev/fd0   1.44 MB", "/dev/sdb   TEAC   1.44 MB"}),
              (Rows{"/dev/fd0   1.44 MB", "/dev/sdb   TEAC   1.44 MB"}));
    EXPECT_EQ(list->currentRow(), 0);

    fs::remove_all(root + "sys/block/sdb");
    fs::remove(root + "dev/sdb");
    EXPECT_EQ(rowsOnceShown({"/dev/fd0   1.44 MB"}), Rows{"/dev/fd0   1.44 MB"});

    WriteTextFile(root + "sys/block/fd0/size", "0\n");
    EXPECT_EQ(rows(), Rows{"/dev/fd0   1.44 MB"});
    chooser.findChild<QPushButton*>("btnRefresh")->click();
    EXPECT_EQ(rows(), Rows{"/dev/fd0   no disk"});
    EXPECT_EQ(list->currentRow(), 0);
}

TEST_F(ChooseDriveTest, WithoutDrivesAnImageFileIsTheChoice) {
    TfrmChooseDrive chooser("/dev/fd0", kImage, root, form.get());
    EXPECT_TRUE(chooser.findChild<QLabel*>("lblNoDrives")->isVisibleTo(&chooser));
    EXPECT_FALSE(chooser.findChild<QListWidget*>("lbFloppyDrives")->isVisibleTo(&chooser));
    // No header over the empty space of the list.
    EXPECT_FALSE(chooser.findChild<QLabel*>("Label1")->isVisibleTo(&chooser));
    EXPECT_FALSE(chooser.findChild<QPushButton*>("btnDriveOK")->isEnabled());
    {
        ImageFileAnswer cancelled{QString()};
        chooser.findChild<QPushButton*>("btnImageFile")->click();
        EXPECT_EQ(chooser.result(), QDialog::Rejected);
        // A device is no place to start; the documents folder is.
        ASSERT_EQ(cancelled.starts.size(), 1u);
        EXPECT_EQ(cancelled.starts[0],
                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/floppy.img");
    }
    const std::string image = root + "router.img";
    ImageFileAnswer answer{QString::fromStdString(image)};
    chooser.findChild<QPushButton*>("btnImageFile")->click();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(chooser.result(), QDialog::Accepted);
    EXPECT_EQ(chooser.Chosen(), image);
    EXPECT_FALSE(fs::exists(image));
}

TEST_F(ChooseDriveTest, TheRowStartsNamesAndRemembersTheTarget) {
    // Nothing named and nothing remembered: the floppy drive, or else a virtual
    // floppy in the documents folder, or in the home folder while there is none.
    const bool hasDrive = fs::exists("/dev/fd0");
    const std::string inHome = home + "/floppy.img";
    EXPECT_EQ(Fields().DriveA(), hasDrive ? "/dev/fd0" : inHome);
    EXPECT_EQ(DriveRow()->toolTip().toStdString(), hasDrive ? "Drive A: /dev/fd0" : "Drive A: image file " + inHome);
    fs::create_directories(home + "/Documents");
    form.reset();
    NewWindow();
    EXPECT_EQ(Fields().DriveA(), hasDrive ? "/dev/fd0" : home + "/Documents/floppy.img");

    // A path is shown whole over the row's two lines; a longer one loses its
    // middle to fit them, and the tip and the accessible name hold all of it.
    const auto shownText = [&] { return DriveRow()->text().remove(QChar(0x200B)); };
    const auto fits = [&] {
        const QRect room = DriveRow()->contentsRect();
        return DriveRow()->fontMetrics().boundingRect(room, Qt::TextWordWrap, DriveRow()->text()).height() <=
               room.height();
    };
    char shortFolder[] = "/tmp/tdc-XXXXXX";
    ASSERT_NE(::mkdtemp(shortFolder), nullptr);
    const std::string whole = std::string(shortFolder) + "/Documents/floppy disks/router.img";
    fs::create_directories(std::string(shortFolder) + "/Documents/floppy disks");
    {
        ImageFileAnswer answer{QString::fromStdString(whole)};
        ChooseImageFileInTheWindow();
    }
    fs::remove_all(shortFolder);
    EXPECT_EQ(shownText().toStdString(), "Drive A: image file " + whole);
    EXPECT_TRUE(fits());
    const std::string image = root + std::string(80, 'x') + "/router.img";
    fs::create_directories(root + std::string(80, 'x'));
    {
        ImageFileAnswer answer{QString::fromStdString(image)};
        ChooseImageFileInTheWindow();
    }
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(Fields().DriveA(), image);
    EXPECT_EQ(DriveRow()->toolTip().toStdString(), "Drive A: image file " + image);
    EXPECT_EQ(DriveRow()->accessibleName().toStdString(), "Drive A: image file " + image);
    EXPECT_TRUE(shownText().startsWith("Drive A: image file " + QString::fromStdString(root.substr(0, 8))));
    EXPECT_TRUE(shownText().endsWith("/router.img"));
    EXPECT_TRUE(fits());

    // A refused file changes nothing.
    {
        ImageFileAnswer answer{QString::fromStdString(root + "missing/other.img")};
        ChooseImageFileInTheWindow();
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(Fields().DriveA(), image);

    // The next start takes the last choice, unless TAMRIX_DRIVE_A names another.
    form.reset();
    NewWindow();
    EXPECT_EQ(Fields().DriveA(), image);
    form.reset();
    ::setenv("TAMRIX_DRIVE_A", "/srv/named.img", 1);
    NewWindow();
    EXPECT_EQ(Fields().DriveA(), "/srv/named.img");
    EXPECT_EQ(DriveRow()->toolTip(), "Drive A: image file /srv/named.img");
}

}  // namespace
}  // namespace tamrix::test
