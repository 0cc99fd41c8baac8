// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: row of the CreateDisk page where drive A: is a file or
// device of the system's own: it names the target the disk is written to
// and lets the user choose another.
#include "pages/creatediskpage.h"

#include "floppy/posix/drivechoice.h"
#include "posix/choosedrive.h"
#include "qt/qtfiledialog.h"
#include "qt/qttext.h"
#include "startup/folderfiles.h"
#include "ui_creatediskpage.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// Where the last choice is kept between runs.
QSettings DriveSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("tamrix-disk-creator"),
                     QStringLiteral("tamrix-disk-creator"));
}
const QString kDriveKey = QStringLiteral("driveA");

}  // namespace

void TCreateDiskPage::PrepareDriveRow() {
    // A choice (TAMRIX_DRIVE_A, else the one remembered) comes first; else the default both faces share.
    std::string target = tamrix::DriveANamedInEnvironment();
    if (target.empty()) target = tamrix::Bytes(DriveSettings().value(kDriveKey).toString());
    if (target.empty()) target = tamrix::DefaultDriveATarget(FAppDir + tamrix::kBaseImageFile);
    FDriveA = target;
    ShowDriveTarget();
}

void TCreateDiskPage::ShowDriveTarget() {
    const std::string& target = FDriveA;
    const QString caption = tamrix::Text(tamrix::DriveTargetCaption(target));
    // A long path keeps its file name in view; the whole of it is one hover away.
    const QString lead = caption.left(caption.size() - tamrix::Text(target).size());
    const QFontMetrics metrics = ui->lblDriveA->fontMetrics();
    const int room = ui->lblDriveA->contentsRect().width() - metrics.horizontalAdvance(lead);
    ui->lblDriveA->setText(lead + metrics.elidedText(tamrix::Text(target), Qt::ElideLeft, room));
    ui->lblDriveA->setToolTip(caption);
}

QString TCreateDiskPage::DriveAName() const { return QStringLiteral("drive A: (%1)").arg(tamrix::Text(FDriveA)); }

void TCreateDiskPage::btnChangeDriveClick() {
    TfrmChooseDrive chooser(FDriveA, FAppDir + tamrix::kBaseImageFile, "/", this);
    if (chooser.exec() != QDialog::Accepted || chooser.Chosen().empty()) return;
    FDriveA = chooser.Chosen();
    QSettings settings = DriveSettings();
    settings.setValue(kDriveKey, tamrix::Text(chooser.Chosen()));
    ShowDriveTarget();
}
