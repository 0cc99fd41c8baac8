// SPDX-License-Identifier: GPL-3.0-or-later
// The small things a user sees: where the file dialogs start, the Open Disk
// question's buttons, the Saved message's command, the left panel in a dark
// theme, the pictures on a high-DPI screen and the dial-up device box.
#include "qt/wizard_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>

#include "qt/qtfiledialog.h"
#include "qt/qtpicture.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// Points HOME and XDG_CONFIG_HOME into a scratch folder named after the process id, so that the
// folders the dialogs start in do not depend on the account running the test. The form already
// exists when the variables change, so the folder test relies on the window looking the folders up
// at the click.
class LooksTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        home = fs::temp_directory_path().string() + "/tdc-looks-" + std::to_string(::getpid());
        fs::create_directories(home);
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to an empty string, so that
            // TearDown can remove it again instead of leaving it empty.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        Find<QLineEdit>("edtRootPass1")->setText("secret");
        Find<QLineEdit>("edtRootPass2")->setText("secret");
        Find<QComboBox>("cbCardType1")->setEditText("e100");
        Find<QComboBox>("cbCardType2")->setEditText("e100");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        SetSaveFileHandler(previousSave);
        SetOpenFileHandler(previousOpen);
        fs::remove_all(home);
        WizardTest::TearDown();
    }
    // The folder or file each dialog was asked to start with, the dialog cancelled.
    std::pair<std::string, std::string> DialogStarts() {
        // A dialog that is never asked leaves its string empty, which then fails the comparison
        // with the expected path.
        std::string save, load;
        previousSave = SetSaveFileHandler([&](const FileRequest& request) {
            save = request.Suggested.toStdString();
            return QString();
        });
        previousOpen = SetOpenFileHandler([&](const FileRequest& request) {
            load = request.Suggested.toStdString();
            return QString();
        });
        Find<QPushButton>("btnBuildDiskSaveSettings")->click();
        Find<QPushButton>("btnMainLoadSettings")->click();
        return {save, load};
    }

    std::string home;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    FileHandler previousSave, previousOpen;
};

// Never the working folder, and no folder name of one that is not there in the file name box.
TEST_F(LooksTest, TheFileDialogsStartInTheDocumentsFolderOrTheHomeFolder) {
    // With no Documents folder both dialogs fall back to the home folder: saving suggests a file
    // name in it, loading the folder alone.
    EXPECT_EQ(DialogStarts(), std::pair(home + "/router.ini", home));
    // Making the folder between the two calls must move both starts, so the choice has to be made
    // at the click and not once at start-up.
    fs::create_directories(home + "/Documents");
    EXPECT_EQ(DialogStarts(), std::pair(home + "/Documents/router.ini", home + "/Documents"));
    // A cancelled dialog must not raise a message box. The text after << is evaluated only when
    // the check fails, and then there is a first box to read.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].Text.toStdString();
}

TEST_F(LooksTest, TheSavedMessageKeepsTheCommandWholeOnALineOfItsOwn) {
    const std::string file = home + "/router.ini";
    // Returns a path as if the user had picked it, so the click goes on to the Saved message.
    previousSave = SetSaveFileHandler([&](const FileRequest&) { return QString::fromStdString(file); });
    Find<QPushButton>("btnBuildDiskSaveSettings")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // endsWith pins the command as the last thing in the message, after a blank line, so it can be
    // copied whole. The quotes keep a path with blanks in it one argument in a shell.
    EXPECT_TRUE(boxes.boxes[0].Text.endsWith(QString::fromStdString("\n\ntamrix-mkdisk --answers \"" + file + "\"")))
        << boxes.boxes[0].Text.toStdString();
}

TEST_F(LooksTest, OpenDisksButtonsSayWhatTheyOpen) {
    // Cancel ends the exchange at the question, so the one recorded box is the one whose buttons
    // are checked.
    boxes.answers = {QMessageBox::Cancel};
    Find<QPushButton>("btnMainOpenDisk")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxRequest& asked = boxes.boxes[0];
    EXPECT_EQ(asked.ButtonTexts.at(QMessageBox::Yes), "Disk in Drive A:");
    EXPECT_EQ(asked.ButtonTexts.at(QMessageBox::No), "Image File...");
    EXPECT_TRUE(asked.Text.endsWith(", or a floppy image file?")) << asked.Text.toStdString();
}

// HSL lightness, from 0.0 for black to 1.0 for white. The dark theme below has a window of 30/255,
// about 0.12, and a text of 230/255, about 0.90.
double Lightness(const QColor& colour) { return colour.lightnessF(); }

TEST_F(LooksTest, TheLeftPanelStaysReadableInADarkTheme) {
    const QPalette previous = QApplication::palette();
    QPalette dark = previous;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    // A second window, made after the palette is set, because the fixture's own form was built
    // under the earlier one.
    TfrmTamrixWizard darkForm;
    ShowForm(darkForm);
    auto* panel = darkForm.findChild<QWidget*>("Panel1");
    ASSERT_NE(panel, nullptr);
    for (const char* name : {"Label1", "lblStep"}) {
        auto* label = darkForm.findChild<QLabel*>(name);
        ASSERT_NE(label, nullptr) << name;
        // Compares the colours in use on the label and the panel, whichever of the two is lighter.
        // The theme's light text on a white panel would differ by only about 0.10 and fail.
        EXPECT_GT(std::abs(Lightness(label->palette().color(QPalette::WindowText)) -
                           Lightness(panel->palette().color(QPalette::Window))),
                  0.5)
            << name;
    }
    QApplication::setPalette(previous);
}

TEST_F(LooksTest, ThePicturesAreSharpOnAHighDpiScreen) {
    for (const char* picture : {":/wizard/banner.ppm", ":/wizard/side.ppm"}) {
        const QPixmap plain = RawPictureFor(QString::fromLatin1(picture), 1.0);
        const QPixmap sharp = RawPictureFor(QString::fromLatin1(picture), 2.0);
        ASSERT_FALSE(plain.isNull()) << picture;
        // At ratio 2.0 a picture of 100 x 50 pixels must come back as 200 x 100 and still take up
        // 100 x 50 on the page. Doubled pixels without the ratio would be drawn at twice the size.
        EXPECT_EQ(sharp.size(), plain.size() * 2) << picture;
        EXPECT_EQ(sharp.devicePixelRatio(), 2.0) << picture;
        EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(plain.size())) << picture;
    }
}

TEST_F(LooksTest, TheDialUpDeviceBoxShowsAWholeDeviceName) {
    auto* box = Find<QLineEdit>("edtPPPDeviceName");
    box->setText("/dev/ttyS1");
    // These are only the margins set on the box itself, without its frame. The 8 added below is 2
    // for the frame and 2 for the inner margin, on both sides.
    const QMargins margins = box->textMargins();
    // The line edit's own frame and inner margin take about two pixels a side.
    EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + margins.left() + margins.right() + 8, box->width());
}

}  // namespace
}  // namespace tamrix::test
