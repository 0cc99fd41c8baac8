// SPDX-License-Identifier: GPL-3.0-or-later
// The network card page: each card's driver must be in the catalogue; the
// Select buttons let the user pick one in the card chooser.
#include "mainform/tamrixmgr1.h"
#include "qt/qtmessagebox.h"

#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "config/pagechecks.h"
#include "mainform/tamrixmgr1_ui.h"
#include "qt/qttext.h"

void TfrmTamrixWizard::btnStep6NextClick() {
    if (!AcceptCard(ui->cbCardType1, ui->edtCardAddr1, FCard1Index, 1)) return;
    // A modem connection has no Internet network card.
    if (!ui->rbUsePPPDialup->isChecked() && !AcceptCard(ui->cbCardType2, ui->edtCardAddr2, FCard2Index, 2)) return;
    NextPage();
}

// Normalises one card's boxes and looks its driver up; the normalised texts
// stay in the boxes whatever the outcome.
bool TfrmTamrixWizard::AcceptCard(QComboBox* cardType, QLineEdit* cardAddr, std::int32_t& cardIndex, int cardNumber) {
    const tamrix::TCardBoxes card = tamrix::NormalisedCard(tamrix::Bytes(cardType->currentText()),
                                                           tamrix::Bytes(cardAddr->text()), ModuleConf.get());
    cardType->setEditText(tamrix::Text(card.Driver));
    cardAddr->setText(tamrix::Text(card.IOAddress));
    cardIndex = card.Index;
    if (const tamrix::TPageCheck refusal = tamrix::CheckCardDriver(card, cardNumber)) return ShowRefusal(*refusal);
    return true;
}

void TfrmTamrixWizard::btnSelectCard1Click() { SelectCard(ui->cbCardType1, FCard1Index); }

void TfrmTamrixWizard::btnSelectCard2Click() { SelectCard(ui->cbCardType2, FCard2Index); }

void TfrmTamrixWizard::SelectCard(QComboBox* cardType, std::int32_t& cardIndex) {
    if (!ModuleConf) return;
    // One chooser serves both cards and keeps its tab and selections between showings.
    if (!frmChooseCard)
        frmChooseCard =
            CardOrder ? new TfrmChooseCard(*ModuleConf, *CardOrder, this) : new TfrmChooseCard(*ModuleConf, this);
    if (frmChooseCard->exec() != QDialog::Accepted) return;

    cardIndex = frmChooseCard->Tag();
    const auto& modules = ModuleConf->Modules();
    if (cardIndex >= 0 && static_cast<std::size_t>(cardIndex) < modules.size()) {
        const std::string& name = modules[static_cast<std::size_t>(cardIndex)].Name;
        cardType->setEditText(tamrix::Text(name));
    }
}
