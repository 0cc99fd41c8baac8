// The checks of the administration password and of the Internet connection
// settings, and the small handlers that keep the connection boxes consistent.
#include "tamrixmgr1.h"
#include "qtmessagebox.h"

#include "qtlineedits.h"
#include "ui_tamrixmgr1.h"

#include <initializer_list>

namespace {

const QString kPPPoECaption = QStringLiteral("PPPoE Configration Error");
const QString kPPPCaption = QStringLiteral("PPP Configuration Error");

// A box holding only spaces or tabs counts as blank, since TrimmedText strips all characters up to
// code 32.
bool IsBlank(const QLineEdit* box) { return tamrix::TrimmedText(box->text()).isEmpty(); }

// Tells why the page stays, empties the boxes of a failed comparison and
// puts the focus where the user starts again.
bool Refuse(TfrmTamrixWizard& form, const QString& caption, const QString& message, QWidget* focus,
            std::initializer_list<QLineEdit*> emptied = {}) {
    // The message comes first, so the user still sees the entries it speaks of; they are emptied
    // once it is answered.
    form.MessageBox(message, caption, QMessageBox::Warning);
    for (QLineEdit* box : emptied) box->clear();
    focus->setFocus();
    // Always false, so that a check can return the refusal directly as its own result.
    return false;
}

}  // namespace

void TfrmTamrixWizard::btnStep2NextClick() {
    const QString caption = tamrix::ProgramCaption();
    // Blanks are a password like any other; only an empty box is refused.
    if (ui->edtRootPass1->text().isEmpty()) {
        Refuse(*this, caption, QStringLiteral("You must supply a password."), ui->edtRootPass1);
        return;
    }
    // The comparison is exact: "secret" and "secret " with a trailing blank do not match, and both
    // boxes are emptied because either may hold the slip.
    if (ui->edtRootPass1->text() != ui->edtRootPass2->text()) {
        Refuse(*this, caption, QStringLiteral("The supplied passwords do not match."), ui->edtRootPass1,
               {ui->edtRootPass1, ui->edtRootPass2});
        return;
    }
    NextPage();
}

// Only the chosen connection's boxes are checked. DHCP and static IP go straight to the next page.
void TfrmTamrixWizard::btnInetTypeNextClick() {
    if (ui->rbUsePPPoEIP->isChecked() && !CheckPPPoE()) return;
    if (ui->rbUsePPPDialup->isChecked() && !CheckPPP()) return;
    NextPage();
}

// Stops at the first failure, so the user gets one message at a time. The passwords are compared
// last, which keeps them from being emptied while another required box is still blank.
bool TfrmTamrixWizard::CheckPPPoE() {
    if (IsBlank(ui->edtPPPoEUsername))
        return Refuse(*this, kPPPoECaption, QStringLiteral("You must supply your PPPoE Username."),
                      ui->edtPPPoEUsername);
    if (IsBlank(ui->edtPPPoEPasswd1))
        return Refuse(*this, kPPPoECaption, QStringLiteral("You must supply your PPPoE Password."),
                      ui->edtPPPoEPasswd1);
    if (IsBlank(ui->edtPPPoEPrimaryDNS))
        return Refuse(*this, kPPPoECaption, QStringLiteral("You must supply at least 1 DNS Server."),
                      ui->edtPPPoEPrimaryDNS);
    if (ui->edtPPPoEPasswd1->text() != ui->edtPPPoEPasswd2->text())
        return Refuse(*this, kPPPoECaption, QStringLiteral("The supplied passwords do not match"), ui->edtPPPoEPasswd1,
                      {ui->edtPPPoEPasswd1, ui->edtPPPoEPasswd2});
    return true;
}

// Works like CheckPPPoE, but compares the passwords before it looks at the modem's device name and
// does not ask for a DNS server.
bool TfrmTamrixWizard::CheckPPP() {
    if (IsBlank(ui->edtPPPUserName))
        return Refuse(*this, kPPPCaption, QStringLiteral("You must supply your PPP Username."), ui->edtPPPUserName);
    if (IsBlank(ui->edtPPPPassword))
        return Refuse(*this, kPPPCaption, QStringLiteral("You must supply your PPP Password."), ui->edtPPPPassword);
    if (ui->edtPPPPassword->text() != ui->edtPPPPassConfirm->text())
        return Refuse(*this, kPPPCaption, QStringLiteral("The supplied passwords do not match."), ui->edtPPPPassword,
                      {ui->edtPPPPassword, ui->edtPPPPassConfirm});
    // The focus goes to the port list and not to the blank box, because picking a port there fills
    // in the device name through cbPPPModemPortChange.
    if (IsBlank(ui->edtPPPDeviceName))
        return Refuse(*this, kPPPCaption,
                      QStringLiteral("You must supply a device name for the modem.  If unsure, select a COM port "
                                     "from the drop down list and the appropriate device name will be entered "
                                     "for you."),
                      ui->cbPPPModemPort);
    return true;
}

// Disabling the box keeps its text. ConfigAnswers still reads it, with NeedHostname beside it to
// tell whether it is wanted.
void TfrmTamrixWizard::cbNeedHostnameClick() { ui->edtDHCPHostName->setEnabled(ui->cbNeedHostname->isChecked()); }

// The timeout likewise keeps its text while disabled and is passed on together with DialOnDemand.
void TfrmTamrixWizard::cbPPPDialOnDemandClick() { ui->edtPPPTimeout->setEnabled(ui->cbPPPDialOnDemand->isChecked()); }

void TfrmTamrixWizard::cbPPPModemPortChange() {
    const int port = ui->cbPPPModemPort->currentIndex();
    // The index is -1 when nothing is selected; the device name then stays as it is.
    if (port < 0) return;
    // The number is the entry's place in the list, counted from 0: the first entry gives
    // /dev/ttyS0, the second /dev/ttyS1. Reordering the list would therefore change the devices. A
    // name typed by hand is replaced.
    ui->edtPPPDeviceName->setText(QStringLiteral("/dev/ttyS%1").arg(port));
}
