// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk page shows when the build checks its work: the disk read
// back sector by sector, the copied files read back, the space on the base
// image before anything is written, and the floppy space line of the card
// page.
#include "qt/build_fixture.h"
#include "shell.h"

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
    EXPECT_TRUE(platform.FloppyFiles().empty());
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
    bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) override {
        const bool copied = FakePlatform::CopyFile(source, target, failIfExists);
        if (copied && target == spoilt_) SetFloppyFile(target, "spoilt");
        return copied;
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
                      .arg(spoilt));
        EXPECT_EQ(Status(), (Labels{"Complete.", "Complete.", "Error."}));
        EXPECT_EQ(Label("lblVerifyDisk"), "Complete.");
        EXPECT_TRUE(ButtonsEnabled());
    }
}

// The base image as a real FAT volume: mformat's 1.44 MB floppy with its
// "config" folder, less what a filler file takes.
class SpaceTest : public BuildTest {
protected:
    void Format(std::uint64_t fillerBytes) {
        const std::string base = app + "images/tamrix.img";
        fs::remove(base);
        ASSERT_EQ(Shell("mformat -i " + base + " -C -f 1440 ::").first, 0);
        ASSERT_EQ(Shell("mmd -i " + base + " ::/config").first, 0);
        if (fillerBytes == 0) return;
        WriteTextFile(temp + "FILLER", std::string(fillerBytes, 'f'));
        ASSERT_EQ(Shell("mcopy -i " + base + " " + temp + "FILLER ::/FILLER").first, 0);
        fs::remove(temp + "FILLER");
    }
    QString SpaceLine() { return Find<QLabel>("lblFloppySpace")->text(); }
};

TEST_F(SpaceTest, ADiskTooSmallForTheFilesIsRefusedBeforeAnythingIsWritten) {
    // 2847 clusters of 512 bytes, one taken by the folder: one left for two files.
    Format((2847 - 2) * 512);
    Answer(Connection::Dhcp);
    CreateDisk();
    const QString text = OnlyBox(QMessageBox::Warning);
    EXPECT_TRUE(text.startsWith("The chosen drivers and settings need ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" KB free. Choose fewer network drivers and try again.")) << text.toStdString();
    EXPECT_EQ(Status(), (Labels{"hidden", "hidden", "hidden"}));
    EXPECT_EQ(Label("lblVerifyDisk"), "hidden");
    EXPECT_TRUE(platform.Disk().empty());
    EXPECT_TRUE(platform.DeviceCalls().empty());
    EXPECT_TRUE(platform.FloppyFiles().empty());
    EXPECT_TRUE(ButtonsEnabled());
}

TEST_F(SpaceTest, TheCardPageTellsHowFullTheFloppyWouldBe) {
    Format(0);
    WriteTextFile(app + "files/modules/e100.o", std::string(100 * 1024, 'e'));
    WriteTextFile(app + "files/modules/3c59x.o", std::string(50 * 1024, '3'));
    // The figure as the line shows it, "about N KB of M KB used".
    auto figures = [this] {
        const QStringList words = SpaceLine().split(' ');
        EXPECT_EQ(words.size(), 9) << SpaceLine().toStdString();
        return words.size() == 9 ? std::pair{words[3].toInt(), words[6].toInt()} : std::pair{-1, -1};
    };

    Find<QComboBox>("cbCardType1")->setEditText("e100");
    const auto [withOne, total] = figures();
    EXPECT_TRUE(SpaceLine().startsWith("Floppy space: about ")) << SpaceLine().toStdString();
    EXPECT_TRUE(SpaceLine().endsWith(" KB used")) << SpaceLine().toStdString();
    EXPECT_EQ(total, 1423);  // 2847 clusters of 512 bytes
    // The driver, with what the image holds already (its folder), the
    // archive's headers and the configuration file.
    EXPECT_GE(withOne, 100);
    EXPECT_LE(withOne, 106);

    Find<QComboBox>("cbCardType2")->setEditText("3c59x");
    EXPECT_GE(figures().first, withOne + 50);
    EXPECT_LE(figures().first, withOne + 51);
    // The same driver twice is packed once.
    Find<QComboBox>("cbCardType2")->setEditText(" E100");
    EXPECT_EQ(figures().first, withOne);
}

}  // namespace
}  // namespace tamrix::test
