// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk page shows when the build checks its work: the disk read
// back sector by sector, the copied files read back, and installation data
// that would reach out of the program's folders.
#include "qt/build_fixture.h"

#include "floppy/diskplaces.h"

namespace tamrix::test {
namespace {

const QString kSectorDiffers =
    "Verification failed: sector 41 of 2880 on the floppy reads back different from the image. The disk may be "
    "damaged; try another floppy disk.";

TEST_F(BuildTest, ASuccessfulBuildShowsTheVerificationComplete) {
    Answer(Connection::Dhcp);
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    EXPECT_EQ(Label("lblVerifyDisk"), "Complete.");
    EXPECT_EQ(Find<QProgressBar>("DiskProgress1")->value(), 100);
}

TEST_F(BuildTest, ASectorThatReadsBackDifferentEndsTheRunOnTheVerifyRow) {
    Answer(Connection::Dhcp);
    Fields().ImageWritten() = true;  // as an earlier build left it
    platform.ChangeOnReadBack(40);
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Warning), kSectorDiffers);
    EXPECT_EQ(Label("lblVerifyDisk"), "Error.");
    EXPECT_EQ(Status(), (Labels{"hidden", "hidden", "hidden"}));
    EXPECT_TRUE(platform.CallsOf({"StillOnDriveA"}).empty());
    EXPECT_TRUE(ButtonsEnabled());
    // Such a disk holds no usable image: Next asks before it skips the step.
    EXPECT_FALSE(Fields().ImageWritten());

    // The next run starts the row afresh.
    platform.RefuseLock(win::ERROR_ACCESS_DENIED);
    CreateDisk();
    EXPECT_EQ(Label("lblVerifyDisk"), "hidden");
    EXPECT_EQ(Find<QLabel>("lblVerifyDisk")->text(), "Working...");
}

// A floppy that takes one copy badly.
class SpoilingPlatform final : public FakePlatform {
public:
    explicit SpoilingPlatform(std::string spoilt) : spoilt_(std::move(spoilt)) {}
    bool StillOnDriveA(const std::string& floppyPath) override {
        if (floppyPath == spoilt_) SetFloppyFile(floppyPath, "spoilt");
        return FakePlatform::StillOnDriveA(floppyPath);
    }

private:
    std::string spoilt_;
};

TEST_F(BuildTest, ACopyThatReadsBackDifferentIsNamedOnTheConfigurationRow) {
    Answer(Connection::PPPoE);
    for (const char* spoilt : {"a:\\modules.tgz", "a:\\packages"}) {
        SpoilingPlatform spoiling(spoilt);
        UseInstallation(spoiling, *installation_);
        ScopedPlatform scoped(spoiling);
        CreateDisk();
        EXPECT_EQ(OnlyBox(QMessageBox::Warning),
                  QString("Verification failed: %1 on the floppy differs from what was written. The disk may be "
                          "damaged; try another floppy disk.")
                      .arg(QString::fromStdString(DiskFileShown(spoilt))));
        EXPECT_EQ(Status(), (Labels{"Complete.", "Complete.", "Error."}));
        EXPECT_EQ(Label("lblVerifyDisk"), "Complete.");
        EXPECT_TRUE(ButtonsEnabled());
    }
}

// Installation data that reaches out of the program's folders fails the archive stage.
TEST_F(BuildTest, ManifestReachingOutOfTheInstallationFailsTheArchiveStage) {
    WriteTextFile(app + "data/modules.inf",
                  "[passwd]\r\ndestination=etc/\r\nfilename=passwd\r\nsource=..\\..\\..\\..\\..\\..\\..\\..\\etc\\\r\n"
                  "perms=0644\r\ntype=file\r\n");
    Find<QLineEdit>("edtRootPass1")->setText("secret");
    Find<QLineEdit>("edtRootPass2")->setText("secret");
    Find<QComboBox>("cbCardType1")->setEditText("e100");
    Find<QComboBox>("cbCardType2")->setEditText("e100");
    auto* book = Find<QStackedWidget>("WizBook1");
    book->setCurrentIndex(6);
    Find<QPushButton>("btnStep6Next")->click();
    ASSERT_EQ(book->currentIndex(), 7);
    boxes.boxes.clear();
    Find<QPushButton>("btnCreateDisk1")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, kArchiveFailed);
    EXPECT_EQ(platform.FloppyFiles().count("a:\\modules.tgz"), 0u);
}

}  // namespace
}  // namespace tamrix::test
