// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the real Windows platform (under Wine), its pages answered
// and "Create Disk" pressed, onto the drive A: that window_drive.sh maps:
// the box must carry the program's sentence and, behind its details, the
// reason the script names (TAMRIX_WANT_REASON), or the success message;
// with TAMRIX_IMAGE_FILE, onto that image file chosen on the page.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <cstdlib>
#include <string>

#include "installed_platform.h"
#include "paths.h"
#include "qt/qtfiledialog.h"
#include "qt/wizard_fixture.h"

namespace tamrix::test {
namespace {

std::string Wanted(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

TEST(WindowDrive, CreateDiskEndsWithTheReasonOrADisk) {
    InstalledPlatform platform(ProgramPath(AppDir() + "tamrix.exe"));
    ScopedPlatform scope(platform);
    MessageRecorder boxes;
    TfrmTamrixWizard form;
    ASSERT_FALSE(form.StartupFailed());
    ShowForm(form);
    auto box = [&form](const char* name) { return form.findChild<QLineEdit*>(QString::fromLatin1(name)); };
    box("edtRootPass1")->setText("secret");
    box("edtRootPass2")->setText("secret");
    form.findChild<QRadioButton*>(QStringLiteral("rbUseDHCP"))->setChecked(true);
    form.findChild<QComboBox*>(QStringLiteral("cbCardType1"))->setEditText("e100");
    form.findChild<QComboBox*>(QStringLiteral("cbCardType2"))->setEditText("3c59x");
    form.findChild<QStackedWidget*>(QStringLiteral("WizBook1"))->setCurrentIndex(6);
    form.findChild<QPushButton*>(QStringLiteral("btnStep6Next"))->click();
    ASSERT_EQ(form.findChild<QStackedWidget*>(QStringLiteral("WizBook1"))->currentIndex(), 7);
    boxes.boxes.clear();
    // TAMRIX_IMAGE_FILE: the image file chosen with "Change..." and "Image File...".
    if (const std::string image = Wanted("TAMRIX_IMAGE_FILE"); !image.empty()) {
        const FileHandler previous =
            SetSaveFileHandler([&image](const FileRequest&) { return QString::fromStdString(image); });
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << "Change... shows no menu";
            // As the keyboard picks it: the menu then says which item was taken.
            for (QAction* action : menu->actions())
                if (action->text() == "Image File...") menu->setActiveAction(action);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        form.findChild<QPushButton*>(QStringLiteral("btnChangeDrive"))->click();
        SetSaveFileHandler(previous);
        // The page remembers the choice for the next start; the other tests of the prefix start without it.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "tamrix-disk-creator", "tamrix-disk-creator")
            .remove("driveA");
        EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblDriveA"))->toolTip().toStdString(),
                  "Drive A: image file " + image);
    }
    // Where there is no drive A:, the page says so before Create Disk.
    const auto* row = form.findChild<QLabel*>(QStringLiteral("lblDriveA"));
    const bool noDrive = Wanted("TAMRIX_WANT_REASON") == "This PC has no floppy drive A:.";
    if (noDrive) {
        EXPECT_EQ(row->text().toStdString(), "This PC has no floppy drive A:.");
    }

    form.findChild<QPushButton*>(QStringLiteral("btnCreateDisk1"))->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const std::string reason = Wanted("TAMRIX_WANT_REASON");
    if (reason.empty()) {
        EXPECT_EQ(boxes.boxes[0].Text.toStdString(), "Tamrix boot disk successfully created.")
            << boxes.boxes[0].Details.toStdString();
    } else {
        EXPECT_EQ(boxes.boxes[0].Text.toStdString(),
                  "Failed to properly write disk image. Make sure the floppy is not in use and contains a blank floppy "
                  "disk, then try again.");
        EXPECT_EQ(boxes.boxes[0].Details.toStdString(), reason);
    }
}

}  // namespace
}  // namespace tamrix::test
