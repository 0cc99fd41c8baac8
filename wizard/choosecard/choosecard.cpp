// SPDX-License-Identifier: GPL-3.0-or-later
#include "choosecard/choosecard.h"

#include "catalogue/cardsections.h"
#include "catalogue/netmods.h"
#include "choosecard/collatedorder.h"
#include "qt/qtformscale.h"
#include "qt/qttext.h"
#include "text/parse.h"
#include "ui_choosecard.h"

#include <QCollator>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStringList>
#include <QStyle>

#include <algorithm>

namespace tamrix {

namespace {

// The selected row of a single-selection list, -1 when nothing is selected.
int SelectedRow(const QListWidget& list) {
    // Goes by the selection and not by currentRow(), because a QListWidget can have a current item
    // that is not selected; such a list counts as having no choice here.
    const QList<QListWidgetItem*> selected = list.selectedItems();
    return selected.isEmpty() ? -1 : list.row(selected.front());
}

// The codes are matched exactly, so an empty string, a lower-case "y" or any other value reads as
// "No".
QString ParamsText(const std::string& params) {
    if (params == "Y") return QStringLiteral("Yes");
    if (params == "S") return QStringLiteral("Optional");
    return QStringLiteral("No");
}

}  // namespace

QCollator CardDescriptionCollator() {
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    return collator;
}

int CompareCardDescriptions(const TCardInfo& a, const TCardInfo& b, const QCollator& collator) {
    return collator.compare(tamrix::Text(a.Description), tamrix::Text(b.Description));
}

// Builds a fresh collator on each call, which suits a single comparison; a loop should make one
// collator and pass it to the three-argument form.
int CompareCardDescriptions(const TCardInfo& a, const TCardInfo& b) {
    return CompareCardDescriptions(a, b, CardDescriptionCollator());
}

// Sorts indexes rather than records: the descriptions are copied out in catalogue order,
// CollatedOrder ranks them, and the cards are then moved into place. Descriptions "C", "A", "B"
// give the indexes 1, 2, 0, so the cards are taken in that order.
TCardOrder::TCardOrder(const TModuleConf& conf) : FCards(CardsOfAllSections(conf.CardLines())) {
    std::vector<QString> descriptions;
    descriptions.reserve(FCards.size());
    for (const TCardInfo& card : FCards) descriptions.push_back(Text(card.Description));
    std::vector<TCardInfo> sorted;
    sorted.reserve(FCards.size());
    // Moving out of FCards relies on each index turning up exactly once; a repeated index would
    // pick up a card already emptied. FCards holds moved-from records until the assignment below.
    for (std::size_t i : CollatedOrder(descriptions, CardDescriptionCollator())) sorted.push_back(std::move(FCards[i]));
    FCards = std::move(sorted);
}

}  // namespace tamrix

TfrmChooseCard* frmChooseCard = nullptr;

// The temporary order lives until the delegated constructor returns, which is long enough because
// FormCreate copies its cards.
TfrmChooseCard::TfrmChooseCard(const tamrix::TModuleConf& conf, QWidget* parent)
    : TfrmChooseCard(conf, tamrix::TCardOrder(conf), parent) {}

TfrmChooseCard::TfrmChooseCard(const tamrix::TModuleConf& conf, const tamrix::TCardOrder& order, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmChooseCard>()), FConf(conf) {
    // Creates the child widgets, so it has to run before anything reached through ui is used.
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint);
    ui->BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    tamrix::ScaleForm(this, QSize(517, 378));

    connect(ui->lbAvailCards, &QListWidget::itemSelectionChanged, this, &TfrmChooseCard::lbAvailCardsClick);
    connect(ui->BitBtn1, &QPushButton::clicked, this, &TfrmChooseCard::BitBtn1Click);
    connect(ui->BitBtn2, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate(order);

    // Centred on the screen, not on the main form; an explicit move keeps
    // Qt from placing it over the parent when it is shown.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
        // Taken after ScaleForm and FormCreate, so the size being centred is the one they leave
        // behind.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Defined here because the header only forward-declares Ui::TfrmChooseCard, and unique_ptr needs
// the complete type to delete it.
TfrmChooseCard::~TfrmChooseCard() = default;

void TfrmChooseCard::FormCreate(const tamrix::TCardOrder& order) {
    // Each list is filled in one insertion: a row at a time, a large
    // catalogue would keep the first showing waiting.
    QStringList names;
    names.reserve(static_cast<qsizetype>(FConf.Modules().size()));
    // Row i of the driver list is catalogue index i.
    for (const tamrix::TModuleInfo& module : FConf.Modules()) names.append(tamrix::Text(module.Name));
    ui->lbAvailCards->addItems(names);

    // Row i of the card list is FCardList[i], and BitBtn1Click depends on that. Sorting or
    // filtering the widget alone would make it pick the wrong driver.
    FCardList = order.Cards();
    QStringList descriptions;
    descriptions.reserve(static_cast<qsizetype>(FCardList.size()));
    for (const tamrix::TCardInfo& card : FCardList) descriptions.append(tamrix::Text(card.Description));
    ui->lstFullDescList->addItems(descriptions);
}

void TfrmChooseCard::lbAvailCardsClick() {
    const int row = tamrix::SelectedRow(*ui->lbAvailCards);
    const auto& modules = FConf.Modules();
    // The signal also fires when a selection is cleared; the labels then keep the last driver's
    // details.
    if (row < 0 || static_cast<std::size_t>(row) >= modules.size()) return;
    const tamrix::TModuleInfo& module = modules[static_cast<std::size_t>(row)];

    ui->lblKernDrv->setText(tamrix::Text(module.Name));
    ui->lblDesc->setText(tamrix::Text(module.Description));
    ui->lblParams->setText(tamrix::ParamsText(module.Params));
    ui->lblDepends->setText(tamrix::Text(module.Depends));
    ShowSupportedCards(module.Name, module.Description);
}

void TfrmChooseCard::ShowSupportedCards(const std::string& driverName, const std::string& description) {
    using namespace tamrix;
    ui->lbSupportedCards->clear();
    for (const std::string& card : CardsOfSection(FConf.CardLines(), driverName))
        ui->lbSupportedCards->addItem(tamrix::Text(card));
    // A driver with no card section shows its own description, so the list is not left blank.
    if (ui->lbSupportedCards->count() == 0) ui->lbSupportedCards->addItem(tamrix::Text(description));
}

// Both tabs end in a catalogue index. A driver row already is one, while a card row is first
// turned into its driver's name: row 7 looks up FCardList[7].Driver. With nothing selected the
// dialog still closes with OK and FTag is -1, whereas Cancel leaves the earlier FTag alone.
void TfrmChooseCard::BitBtn1Click() {
    if (ui->pcCards->currentWidget() == ui->tsDriverList) {
        FTag = tamrix::SelectedRow(*ui->lbAvailCards);
    } else {
        const int row = tamrix::SelectedRow(*ui->lstFullDescList);
        FTag = row < 0 ? -1 : FConf.IndexOf(FCardList[static_cast<std::size_t>(row)].Driver);
    }
    accept();
}
