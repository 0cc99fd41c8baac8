// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: row of the CreateDisk page on Windows: drive A: is the
// system's own, so the row stays hidden and there is nothing to choose.
#include "pages/creatediskpage.h"

#include "ui_creatediskpage.h"

void TCreateDiskPage::PrepareDriveRow() {
    ui->lblDriveA->hide();
    ui->btnChangeDrive->hide();
}

void TCreateDiskPage::btnChangeDriveClick() {}
QString TCreateDiskPage::DriveAName() const { return QStringLiteral("drive A:"); }
void TCreateDiskPage::ShowDriveTarget() {}
