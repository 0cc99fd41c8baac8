// SPDX-License-Identifier: GPL-3.0-or-later
// The drive A: row of the CreateDisk page on Windows: drive A: is the
// system's own, so the row stays hidden and there is nothing to choose.
#include "mainform/tamrixmgr1.h"

#include "mainform/tamrixmgr1_ui.h"

void TfrmTamrixWizard::PrepareDriveRow() {
    ui->lblDriveA->hide();
    ui->btnChangeDrive->hide();
}

void TfrmTamrixWizard::btnChangeDriveClick() {}
QString TfrmTamrixWizard::DriveAName() const { return QStringLiteral("drive A:"); }
void TfrmTamrixWizard::ShowDriveTarget() {}
