// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/netcardspage.h"

#include "answers/answersfile.h"
#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "config/pagechecks.h"
#include "pages/inettypepage.h"
#include "qt/qtlineedits.h"
#include "qt/qttext.h"
#include "text/parse.h"
#include "ui_netcardspage.h"

#include <QSignalBlocker>
#include <QStringList>

#include <utility>

using tamrix::Text;

namespace {

void SetCard(QComboBox* driver, QLineEdit* ioAddress, QLineEdit* irq, const tamrix::TCardAnswers& card) {
    driver->setEditText(Text(card.Driver));
    ioAddress->setText(Text(card.IOAddress));
    irq->setText(Text(card.IRQ));
}

// A box the module list filled keeps the value that went into the file.
void ShowFilled(QLineEdit* box, const std::string& before, const std::string& after) {
    if (after != before) box->setText(Text(after));
}

}  // namespace

TNetCardsPage::TNetCardsPage(QWidget* book, const TInetTypePage& inetType)
    : TWizardPage(book), ui(std::make_unique<Ui::NetCardsPage>()), FInetType(inetType) {
    ui->setupUi(this);
    FilterBoxes();
    for (QLineEdit* box : {ui->edtCardAddr1, ui->edtCardAddr2})
        tamrix::BoxFilter(box)->SetTypedLimit(static_cast<int>(tamrix::kCardIOAddressLength));
    for (QLineEdit* box : {ui->edtCardIRQ1, ui->edtCardIRQ2})
        tamrix::BoxFilter(box)->SetTypedLimit(static_cast<int>(tamrix::kCardIRQLength));
    // The card values end up on the router's module lines: digits only (the
    // page lower-cases the address, so "0X" may be typed), and a text being
    // typed is fine while one more digit would make it a value.
    auto typedNumber = [](bool (*rule)(const std::string&)) {
        return [rule](const QString& text) { return rule(tamrix::LowerCase(tamrix::Bytes(text)) + "0"); };
    };
    for (QLineEdit* box : {ui->edtCardAddr1, ui->edtCardAddr2})
        tamrix::BoxFilter(box)->SetTypedRule(typedNumber(tamrix::IsCardIOAddress));
    for (QLineEdit* box : {ui->edtCardIRQ1, ui->edtCardIRQ2})
        tamrix::BoxFilter(box)->SetTypedRule(typedNumber(tamrix::IsCardIRQ));

    OnClick(ui->btnStep6Back, [this] { btnStep6BackClick(); });
    OnClick(ui->btnStep6Next, [this] { btnStep6NextClick(); });
    OnClick(ui->btnSelectCard1, [this] { btnSelectCard1Click(); });
    OnClick(ui->btnSelectCard2, [this] { btnSelectCard2Click(); });
    for (QComboBox* cardType : {ui->cbCardType1, ui->cbCardType2})
        connect(cardType, &QComboBox::currentTextChanged, this, &TNetCardsPage::FloppySpaceWanted);
    connect(&inetType, &TInetTypePage::InternetCardUsed, ui->gbInternetNic, &QWidget::setVisible);
}

TNetCardsPage::~TNetCardsPage() = default;

void TNetCardsPage::ReadAnswers(tamrix::TAnswers& answers) const {
    answers.Card1 = {tamrix::Bytes(ui->cbCardType1->currentText()), tamrix::Bytes(ui->edtCardAddr1->text()),
                     tamrix::Bytes(ui->edtCardIRQ1->text())};
    answers.Card2 = {tamrix::Bytes(ui->cbCardType2->currentText()), tamrix::Bytes(ui->edtCardAddr2->text()),
                     tamrix::Bytes(ui->edtCardIRQ2->text())};
}

void TNetCardsPage::ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) {
    // A dial-up disk has no Internet card; its boxes keep what the answers hold.
    SetCard(ui->cbCardType1, ui->edtCardAddr1, ui->edtCardIRQ1, checked.Modules.Card1);
    SetCard(ui->cbCardType2, ui->edtCardAddr2, ui->edtCardIRQ2,
            checked.Modules.Dialup ? typed.Card2 : checked.Modules.Card2);
    FCard1Index = checked.Card1Index;
    FCard2Index = checked.Card2Index;
    emit FloppySpaceWanted();
}

void TNetCardsPage::Shown() { emit FloppySpaceWanted(); }

void TNetCardsPage::FillCardLists(const tamrix::TModuleConf& catalogue) {
    FCatalogue = &catalogue;
    // The chooser's card order too, once for the catalogue: its first showing only shows it.
    FCardOrder = std::make_unique<tamrix::TCardOrder>(catalogue);
    QStringList names;
    for (const tamrix::TModuleInfo& module : catalogue.Modules()) names.append(Text(module.Name));
    // Filled quietly: the floppy space line under them is worked out when
    // its page shows, not for every name on the way.
    for (QComboBox* cards : {ui->cbCardType1, ui->cbCardType2}) {
        const QSignalBlocker quiet(cards);
        cards->addItems(names);
        // An editable combo box shows its first item; the boxes start empty.
        cards->setCurrentIndex(-1);
    }
}

void TNetCardsPage::ReplaceCardLists(const tamrix::TModuleConf& catalogue) {
    FCatalogue = &catalogue;
    FCardOrder = std::make_unique<tamrix::TCardOrder>(catalogue);
    for (QComboBox* cards : {ui->cbCardType1, ui->cbCardType2}) {
        const QString typed = cards->currentText();
        cards->clear();
        for (const tamrix::TModuleInfo& module : catalogue.Modules()) cards->addItem(Text(module.Name));
        cards->setCurrentIndex(-1);
        cards->setEditText(typed);
    }
}

void TNetCardsPage::ShowFilledCards(const tamrix::TModuleAnswers& typed, const tamrix::TModuleAnswers& written) {
    ShowFilled(ui->edtCardAddr1, typed.Card1.IOAddress, written.Card1.IOAddress);
    ShowFilled(ui->edtCardAddr2, typed.Card2.IOAddress, written.Card2.IOAddress);
    ShowFilled(ui->edtCardIRQ1, typed.Card1.IRQ, written.Card1.IRQ);
    ShowFilled(ui->edtCardIRQ2, typed.Card2.IRQ, written.Card2.IRQ);
}

void TNetCardsPage::btnStep6BackClick() { PreviousPage(); }

void TNetCardsPage::btnStep6NextClick() {
    if (!AcceptCard(ui->cbCardType1, ui->edtCardAddr1, FCard1Index, 1)) return;
    // A modem connection has no Internet network card.
    if (!FInetType.DialupChosen() && !AcceptCard(ui->cbCardType2, ui->edtCardAddr2, FCard2Index, 2)) return;
    NextPage();
}

// Normalises one card's boxes and looks its driver up; the normalised texts
// stay in the boxes whatever the outcome.
bool TNetCardsPage::AcceptCard(QComboBox* cardType, QLineEdit* cardAddr, std::int32_t& cardIndex, int cardNumber) {
    const tamrix::TCardBoxes card =
        tamrix::NormalisedCard(tamrix::Bytes(cardType->currentText()), tamrix::Bytes(cardAddr->text()), FCatalogue);
    cardType->setEditText(Text(card.Driver));
    cardAddr->setText(Text(card.IOAddress));
    cardIndex = card.Index;
    if (const tamrix::TPageCheck refusal = tamrix::CheckCardDriver(card, cardNumber)) return ShowRefusal(*refusal);
    return true;
}

void TNetCardsPage::btnSelectCard1Click() { SelectCard(ui->cbCardType1, FCard1Index); }

void TNetCardsPage::btnSelectCard2Click() { SelectCard(ui->cbCardType2, FCard2Index); }

void TNetCardsPage::SelectCard(QComboBox* cardType, std::int32_t& cardIndex) {
    const tamrix::TModuleConf* catalogue = FCatalogue;
    if (!catalogue) return;
    // One chooser serves both cards and keeps its tab and selections between showings.
    if (!frmChooseCard)
        frmChooseCard = FCardOrder ? new TfrmChooseCard(*catalogue, *FCardOrder, window())
                                   : new TfrmChooseCard(*catalogue, window());
    if (frmChooseCard->exec() != QDialog::Accepted) return;

    cardIndex = frmChooseCard->Tag();
    const auto& modules = catalogue->Modules();
    if (cardIndex >= 0 && static_cast<std::size_t>(cardIndex) < modules.size()) {
        const std::string& name = modules[static_cast<std::size_t>(cardIndex)].Name;
        cardType->setEditText(Text(name));
    }
}

void TNetCardsPage::ShowFloppySpace(const QString& text) { ui->lblFloppySpace->setText(text); }
