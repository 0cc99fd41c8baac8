// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: row of the CreateDisk page on Windows: drive A: where the PC
// has it, else the floppy drive or image file the user chose with
// "Change..." among the floppy drives the PC has now. Where the chosen drive
// is not there at all, the row says so before Create Disk.
#include "pages/creatediskpage.h"

#include "floppy/win32/drivechoice.h"
#include "floppy/win32/drivepresence.h"
#include "qt/qtfiledialog.h"
#include "qt/qttext.h"
#include "ui_creatediskpage.h"

#include <QMenu>
#include <QSettings>

namespace {

// Where the last choice is kept between runs.
QSettings DriveSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tamrix-disk-creator"),
                     QStringLiteral("tamrix-disk-creator"));
}
const QString kDriveKey = QStringLiteral("driveA");

// "Drive A:", "Drive A: floppy drive B:", "Drive A: image file C:\...\floppy.img".
QString DriveCaption(const std::string& drive) {
    if (drive == tamrix::kDriveA) return QStringLiteral("Drive A:");
    if (tamrix::IsDriveLetterValue(drive)) return QStringLiteral("Drive A: floppy drive ") + tamrix::Text(drive);
    return QStringLiteral("Drive A: image file ") + tamrix::Text(drive);
}

}  // namespace

void TCreateDiskPage::PrepareDriveRow() {
    // The choice remembered comes first; else drive A: itself.
    const std::string remembered = tamrix::Bytes(DriveSettings().value(kDriveKey).toString());
    FDriveA = remembered.empty() ? tamrix::kDriveA : remembered;
    ShowDriveTarget();
}

void TCreateDiskPage::ShowDriveTarget() {
    const std::optional<std::string> missing = tamrix::MissingDriveText(FDriveA);
    const QString caption = missing ? tamrix::Text(*missing) : DriveCaption(FDriveA);
    // A long path keeps its file name in view; the whole of it is one hover away.
    const QFontMetrics metrics = ui->lblDriveA->fontMetrics();
    ui->lblDriveA->setText(metrics.elidedText(caption, Qt::ElideMiddle, ui->lblDriveA->contentsRect().width()));
    ui->lblDriveA->setToolTip(caption);
    ui->lblDriveA->show();
}

QString TCreateDiskPage::DriveAName() const {
    if (FDriveA == tamrix::kDriveA) return QStringLiteral("drive A:");
    return QStringLiteral("drive A: (%1)").arg(tamrix::Text(FDriveA));
}

tamrix::TWrittenDisk TCreateDiskPage::WrittenDisk() const { return tamrix::WrittenDiskOf(FDriveA); }

void TCreateDiskPage::btnChangeDriveClick() {
    // The drives as they are now: one plugged in or pulled out since shows.
    QMenu menu(this);
    for (const tamrix::TWindowsDrive& drive : tamrix::WindowsFloppyDrives()) {
        QAction* action = menu.addAction(tamrix::Text(drive.Description));
        action->setData(QString(QChar(drive.Letter)) + QStringLiteral(":"));
        action->setCheckable(true);
        action->setChecked(FDriveA == std::string(1, drive.Letter) + ":");
    }
    if (menu.actions().isEmpty()) menu.addAction(QStringLiteral("(no floppy drive found)"))->setEnabled(false);
    menu.addSeparator();
    QAction* imageFile = menu.addAction(QStringLiteral("Image File..."));
    const QAction* chosen = menu.exec(ui->btnChangeDrive->mapToGlobal(QPoint(0, ui->btnChangeDrive->height())));
    if (chosen == nullptr) return;
    QString named = chosen->data().toString();
    if (chosen == imageFile) {
        const QString start = tamrix::IsDriveLetterValue(FDriveA) ? tamrix::DocumentsFolder() : tamrix::Text(FDriveA);
        named = tamrix::AskSaveFileName(
            this, {QStringLiteral("Image File"), start, QStringLiteral("Floppy images (*.img *.ima);;All files (*)")});
        if (named.isEmpty()) return;
    }
    FDriveA = tamrix::DriveValueOf(tamrix::Bytes(named));
    QSettings settings = DriveSettings();
    settings.setValue(kDriveKey, tamrix::Text(FDriveA));
    ShowDriveTarget();
}
