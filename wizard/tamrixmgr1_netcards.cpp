// The network card page: each card's driver must be in the catalogue; the
// Select buttons let the user pick one in the card chooser.
#include "tamrixmgr1.h"
#include "qtmessagebox.h"

#include "choosecard.h"
#include "netmods.h"
#include "qtlineedits.h"
#include "qttext.h"
#include "ui_tamrixmgr1.h"

namespace {

QString Normalised(const QString& text) { return tamrix::TrimmedText(tamrix::LowerAscii(text)); }

}  // namespace

void TfrmTamrixWizard::btnStep6NextClick() {
    if (!AcceptCard(ui->cbCardType1, ui->edtCardAddr1, FCard1Index, 1)) return;
    // A modem connection has no Internet network card.
    if (!ui->rbUsePPPDialup->isChecked() && !AcceptCard(ui->cbCardType2, ui->edtCardAddr2, FCard2Index, 2)) return;
    NextPage();
}

// Normalises one card's boxes and looks its driver up; the normalised texts
// stay in the boxes whatever the outcome.
bool TfrmTamrixWizard::AcceptCard(QComboBox* cardType, QLineEdit* cardAddr, std::int32_t& cardIndex,
                                  int cardNumber) {
    const QString driver = Normalised(cardType->currentText());
    cardType->setEditText(driver);

    QString address = Normalised(cardAddr->text());
    if (address.size() > 2 && address[1] != u'x') address.prepend(QStringLiteral("0x"));
    cardAddr->setText(address);

    cardIndex = ModuleConf ? ModuleConf->IndexOf(tamrix::Bytes(driver)) : -1;
    if (cardIndex >= 0) return true;

    const QString message =
        driver.isEmpty() ? QStringLiteral("You must specify a driver for network card %1.").arg(cardNumber)
                         : QStringLiteral("The specified driver for network card %1 is not available").arg(cardNumber);
    MessageBox(message, tamrix::ProgramCaption(), QMessageBox::Warning);
    cardType->lineEdit()->selectAll();
    cardType->setFocus();
    return false;
}

void TfrmTamrixWizard::btnSelectCard1Click() { SelectCard(ui->cbCardType1, FCard1Index); }

void TfrmTamrixWizard::btnSelectCard2Click() { SelectCard(ui->cbCardType2, FCard2Index); }

void TfrmTamrixWizard::SelectCard(QComboBox* cardType, std::int32_t& cardIndex) {
    if (!ModuleConf) return;
    // One chooser serves both cards and keeps its tab and selections between showings.
    if (!frmChooseCard) frmChooseCard = new TfrmChooseCard(*ModuleConf, this);
    if (frmChooseCard->exec() != QDialog::Accepted) return;

    cardIndex = frmChooseCard->Tag();
    const auto& modules = ModuleConf->Modules();
    if (cardIndex >= 0 && static_cast<std::size_t>(cardIndex) < modules.size()) {
        const std::string& name = modules[static_cast<std::size_t>(cardIndex)].Name;
        cardType->setEditText(tamrix::Text(name));
    }
}
