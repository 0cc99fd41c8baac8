// SPDX-License-Identifier: GPL-3.0-or-later
// The page flow of the notebook, the step label and the Internet-type switch.
#include "mainform/tamrixmgr1.h"

#include "mainform/tamrixmgr1_ui.h"
#include "qt/qtmessagebox.h"

void TfrmTamrixWizard::NextPage() { ui->WizBook1->setCurrentIndex(ui->WizBook1->currentIndex() + 1); }

void TfrmTamrixWizard::PreviousPage() { ui->WizBook1->setCurrentIndex(ui->WizBook1->currentIndex() - 1); }

void TfrmTamrixWizard::WizBook1PageChanged() {
    const int page = ui->WizBook1->currentIndex();
    ui->lblStep->setVisible(true);
    if (page == 0) {
        ui->lblStep->setVisible(false);
        return;
    }
    // The LAN may have changed since the pool was worked out: the page shows the pool the disk will get.
    if (ui->WizBook1->currentWidget() == ui->DHCPd && ui->cbDHCPServer->isChecked()) UpdateDhcpInfo();
    // The base image is read for the space line when the line is first seen.
    if (ui->WizBook1->currentWidget() == ui->NetCards) UpdateFloppySpace();
    if (page < ui->WizBook1->count() - 1)
        ui->lblStep->setText(QStringLiteral("Step %1").arg(page));
    else
        ui->lblStep->setText(QStringLiteral("Finished"));
}

void TfrmTamrixWizard::btnMainNextClick() { NextPage(); }
void TfrmTamrixWizard::btnLocalConfigBackClick() { PreviousPage(); }
void TfrmTamrixWizard::btnLocalConfigNextClick() {
    CompleteLanBoxes();
    NextPage();
}
void TfrmTamrixWizard::btnStep2BackClick() { PreviousPage(); }
void TfrmTamrixWizard::btnLoggingBackClick() { PreviousPage(); }
void TfrmTamrixWizard::btnLoggingNextClick() { NextPage(); }
void TfrmTamrixWizard::btnInetTypeBackClick() { PreviousPage(); }
void TfrmTamrixWizard::btnStep5BackClick() { PreviousPage(); }
void TfrmTamrixWizard::btnStep5NextClick() {
    // The LAN may have changed since the pool was worked out; the pool that
    // goes to the router must lie in the LAN it serves.
    if (ui->cbDHCPServer->isChecked()) UpdateDhcpInfo();
    NextPage();
}
void TfrmTamrixWizard::btnStep6BackClick() { PreviousPage(); }

void TfrmTamrixWizard::btnBuildDiskBackClick() {
    // Earlier answers may change now; the files of the last build would no longer match them.
    RemoveTempFiles();
    PreviousPage();
}

void TfrmTamrixWizard::btnBuildDiskNextClick() {
    if (!FImageWritten &&
        MessageBox(QStringLiteral("You have not written a base floppy image.  Are you sure you wish to skip this "
                                  "step of the wizard?"),
                   tamrix::ProgramCaption(), QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    NextPage();
}

void TfrmTamrixWizard::btnFinishClick() { close(); }

void TfrmTamrixWizard::ShowInternetPage(const QString& caption, bool internetCardUsed) {
    for (int i = 0; i < ui->PageIPAddr->count(); ++i) {
        if (ui->PageIPAddr->widget(i)->objectName() == caption) {
            ui->PageIPAddr->setCurrentIndex(i);
            break;
        }
    }
    ui->gbInternetNic->setVisible(internetCardUsed);
}

void TfrmTamrixWizard::rbUseDHCPClick() { ShowInternetPage(QStringLiteral("DhcpIp"), true); }
void TfrmTamrixWizard::rbUseStaticIPClick() { ShowInternetPage(QStringLiteral("StaticIp"), true); }
void TfrmTamrixWizard::rbUsePPPoEIPClick() { ShowInternetPage(QStringLiteral("PPPoEIp"), true); }
// A modem connection uses only the local network card.
void TfrmTamrixWizard::rbUsePPPDialupClick() { ShowInternetPage(QStringLiteral("PPPIp"), false); }
