// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: row of the CreateDisk page on Windows: drive A: is the
// system's own, so there is nothing to choose. The row stays hidden where
// the PC has the drive, and says so before Create Disk where it has none.
#include "pages/creatediskpage.h"

#include "floppy/win32/drivepresence.h"
#include "qt/qttext.h"
#include "ui_creatediskpage.h"

void TCreateDiskPage::PrepareDriveRow() {
    ui->btnChangeDrive->hide();
    ShowDriveTarget();
}

void TCreateDiskPage::btnChangeDriveClick() {}
QString TCreateDiskPage::DriveAName() const { return QStringLiteral("drive A:"); }

void TCreateDiskPage::ShowDriveTarget() {
    const std::optional<std::string> missing = tamrix::MissingDriveText(FDriveA);
    if (!missing) {
        ui->lblDriveA->hide();
        return;
    }
    ui->lblDriveA->setText(tamrix::Text(*missing));
    ui->lblDriveA->show();
}

tamrix::TWrittenDisk TCreateDiskPage::WrittenDisk() const { return {"drive A:", tamrix::TDiskTargetKind::FloppyDrive}; }
