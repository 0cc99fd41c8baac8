// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the administration password and of the Internet connection
// settings, and the small handlers that keep the connection boxes consistent.
#include "mainform/tamrixmgr1.h"
#include "qt/qtmessagebox.h"

#include "config/pagechecks.h"
#include "mainform/tamrixmgr1_ui.h"
#include "qt/qttext.h"

namespace {

std::string BoxText(const QLineEdit* box) { return tamrix::Bytes(box->text()); }

}  // namespace

// Tells why the page stays, empties the boxes of a failed comparison and
// puts the focus where the user starts again.
bool TfrmTamrixWizard::ShowRefusal(const tamrix::TPageRefusal& refusal) {
    MessageBox(tamrix::Text(refusal.Message), tamrix::Text(refusal.Caption), QMessageBox::Warning);
    // The refusal names boxes by their Qt object names. A name that findChild does not find is
    // skipped silently, so renaming a box in the form means renaming it in the checks too.
    for (const std::string& name : refusal.Emptied)
        if (auto* box = findChild<QLineEdit*>(QString::fromStdString(name))) box->clear();
    if (auto* focus = findChild<QWidget*>(QString::fromStdString(refusal.Focus))) {
        // Selecting the text of an editable combo box lets the next typing replace it.
        if (auto* combo = qobject_cast<QComboBox*>(focus); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
        focus->setFocus();
    }
    // The constant false lets a check return this call directly as its own result.
    return false;
}

// The last argument tells the check whether a password hash is already held, the one PagesInput
// passes on when the first box is empty.
void TfrmTamrixWizard::btnStep2NextClick() {
    if (const tamrix::TPageCheck refusal =
            tamrix::CheckAdminPassword(BoxText(ui->edtRootPass1), BoxText(ui->edtRootPass2), !FAdminAuth.empty())) {
        ShowRefusal(*refusal);
        return;
    }
    NextPage();
}

// Only PPPoE and modem boxes are checked; DHCP and static settings go straight on. A failed check
// has already shown its message.
void TfrmTamrixWizard::btnInetTypeNextClick() {
    if (ui->rbUsePPPoEIP->isChecked() && !CheckPPPoE()) return;
    if (ui->rbUsePPPDialup->isChecked() && !CheckPPP()) return;
    NextPage();
}

bool TfrmTamrixWizard::CheckPPPoE() {
    const tamrix::TPageCheck refusal =
        tamrix::CheckPPPoEBoxes({BoxText(ui->edtPPPoEUsername), BoxText(ui->edtPPPoEPasswd1),
                                 BoxText(ui->edtPPPoEPasswd2), BoxText(ui->edtPPPoEPrimaryDNS)});
    return refusal ? ShowRefusal(*refusal) : true;
}

bool TfrmTamrixWizard::CheckPPP() {
    const tamrix::TPageCheck refusal =
        tamrix::CheckDialupBoxes({BoxText(ui->edtPPPUserName), BoxText(ui->edtPPPPassword),
                                  BoxText(ui->edtPPPPassConfirm), BoxText(ui->edtPPPDeviceName)});
    return refusal ? ShowRefusal(*refusal) : true;
}

// Disabling keeps the text, and ConfigAnswers still copies it beside the NeedHostname flag.
void TfrmTamrixWizard::cbNeedHostnameClick() { ui->edtDHCPHostName->setEnabled(ui->cbNeedHostname->isChecked()); }

void TfrmTamrixWizard::cbPPPDialOnDemandClick() { ui->edtPPPTimeout->setEnabled(ui->cbPPPDialOnDemand->isChecked()); }

void TfrmTamrixWizard::cbPPPModemPortChange() {
    const int port = ui->cbPPPModemPort->currentIndex();
    // Qt gives index -1 when no entry is selected; the device name then stays as it is.
    if (port < 0) return;
    ui->edtPPPDeviceName->setText(tamrix::Text(tamrix::ModemDeviceName(port)));
}
