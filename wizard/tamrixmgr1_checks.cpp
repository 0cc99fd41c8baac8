// The checks of the administration password and of the Internet connection
// settings, and the small handlers that keep the connection boxes consistent.
#include "tamrixmgr1.h"
#include "qtmessagebox.h"

#include "qtlineedits.h"
#include "ui_tamrixmgr1.h"

namespace {

const QString kPPPoECaption = QStringLiteral("PPPoE Configration Error");
const QString kPPPCaption = QStringLiteral("PPP Configuration Error");

bool IsBlank(const QLineEdit* box) { return tamrix::TrimmedText(box->text()).isEmpty(); }

}  // namespace

void TfrmTamrixWizard::btnStep2NextClick() {
    // Blanks are a password like any other; only an empty box is refused.
    if (ui->edtRootPass1->text().isEmpty()) {
        MessageBox(QStringLiteral("You must supply a password."), tamrix::ProgramCaption(), QMessageBox::Warning);
        ui->edtRootPass1->setFocus();
        return;
    }
    if (ui->edtRootPass1->text() != ui->edtRootPass2->text()) {
        MessageBox(QStringLiteral("The supplied passwords do not match."), tamrix::ProgramCaption(), QMessageBox::Warning);
        ui->edtRootPass1->clear();
        ui->edtRootPass2->clear();
        ui->edtRootPass1->setFocus();
        return;
    }
    NextPage();
}

void TfrmTamrixWizard::btnInetTypeNextClick() {
    if (ui->rbUsePPPoEIP->isChecked() && !CheckPPPoE()) return;
    if (ui->rbUsePPPDialup->isChecked() && !CheckPPP()) return;
    NextPage();
}

bool TfrmTamrixWizard::CheckPPPoE() {
    auto refuse = [this](const QString& message, QLineEdit* focus) {
        MessageBox(message, kPPPoECaption, QMessageBox::Warning);
        focus->setFocus();
        return false;
    };
    if (IsBlank(ui->edtPPPoEUsername))
        return refuse(QStringLiteral("You must supply your PPPoE Username."), ui->edtPPPoEUsername);
    if (IsBlank(ui->edtPPPoEPasswd1))
        return refuse(QStringLiteral("You must supply your PPPoE Password."), ui->edtPPPoEPasswd1);
    if (IsBlank(ui->edtPPPoEPrimaryDNS))
        return refuse(QStringLiteral("You must supply at least 1 DNS Server."), ui->edtPPPoEPrimaryDNS);
    if (ui->edtPPPoEPasswd1->text() != ui->edtPPPoEPasswd2->text()) {
        ui->edtPPPoEPasswd1->clear();
        ui->edtPPPoEPasswd2->clear();
        return refuse(QStringLiteral("The supplied passwords do not match"), ui->edtPPPoEPasswd1);
    }
    return true;
}

bool TfrmTamrixWizard::CheckPPP() {
    auto refuse = [this](const QString& message, QWidget* focus) {
        MessageBox(message, kPPPCaption, QMessageBox::Warning);
        focus->setFocus();
        return false;
    };
    if (IsBlank(ui->edtPPPUserName))
        return refuse(QStringLiteral("You must supply your PPP Username."), ui->edtPPPUserName);
    if (IsBlank(ui->edtPPPPassword))
        return refuse(QStringLiteral("You must supply your PPP Password."), ui->edtPPPPassword);
    if (ui->edtPPPPassword->text() != ui->edtPPPPassConfirm->text()) {
        ui->edtPPPPassword->clear();
        ui->edtPPPPassConfirm->clear();
        return refuse(QStringLiteral("The supplied passwords do not match."), ui->edtPPPPassword);
    }
    if (IsBlank(ui->edtPPPDeviceName))
        return refuse(QStringLiteral("You must supply a device name for the modem.  If unsure, select a COM port "
                                     "from the drop down list and the appropriate device name will be entered "
                                     "for you."),
                      ui->cbPPPModemPort);
    return true;
}

void TfrmTamrixWizard::cbNeedHostnameClick() { ui->edtDHCPHostName->setEnabled(ui->cbNeedHostname->isChecked()); }

void TfrmTamrixWizard::cbPPPDialOnDemandClick() { ui->edtPPPTimeout->setEnabled(ui->cbPPPDialOnDemand->isChecked()); }

void TfrmTamrixWizard::cbPPPModemPortChange() {
    const int port = ui->cbPPPModemPort->currentIndex();
    if (port < 0) return;
    ui->edtPPPDeviceName->setText(QStringLiteral("/dev/ttyS%1").arg(port));
}
