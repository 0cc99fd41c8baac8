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

// The path with a break allowed after each of its characters, so its row
// wraps it anywhere (a name without separators too).
QString Breakable(const QString& path) {
    QString broken;
    for (const QChar c : path) {
        broken += c;
        if (!c.isHighSurrogate()) broken += QChar(0x200B);
    }
    return broken;
}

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
    const QString caption = tamrix::Text(tamrix::DriveTargetCaption(FDriveA));
    const QString path = tamrix::Text(FDriveA);
    const QString lead = caption.left(caption.size() - path.size());
    // The whole path, over the row's two lines where it needs them; one
    // longer still loses its middle, and the tip and a screen reader have it whole.
    const QFontMetrics metrics = ui->lblDriveA->fontMetrics();
    const QRect room = ui->lblDriveA->contentsRect();
    QString shown = lead + Breakable(path);
    if (metrics.boundingRect(room, Qt::TextWordWrap, shown).height() > room.height()) {
        const int width = 2 * room.width() - metrics.horizontalAdvance(lead) - 4 * metrics.averageCharWidth();
        shown = lead + Breakable(metrics.elidedText(path, Qt::ElideMiddle, width));
    }
    ui->lblDriveA->setText(shown);
    ui->lblDriveA->setToolTip(caption);
    ui->lblDriveA->setAccessibleName(caption);
}

tamrix::TWrittenDisk TCreateDiskPage::WrittenDisk() const { return tamrix::WrittenDiskOf(FDriveA); }

QString TCreateDiskPage::DriveAName() const { return QStringLiteral("drive A: (%1)").arg(tamrix::Text(FDriveA)); }

void TCreateDiskPage::btnChangeDriveClick() {
    TfrmChooseDrive chooser(FDriveA, FAppDir + tamrix::kBaseImageFile, "/", this);
    if (chooser.exec() != QDialog::Accepted || chooser.Chosen().empty()) return;
    FDriveA = chooser.Chosen();
    QSettings settings = DriveSettings();
    settings.setValue(kDriveKey, tamrix::Text(chooser.Chosen()));
    ShowDriveTarget();
}
