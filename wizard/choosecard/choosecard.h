// SPDX-License-Identifier: GPL-3.0-or-later
// The card chooser: lets the user find a network driver by its name or by
// the name of a card model it serves.
#pragma once

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/cardsections.h"

class QCollator;

namespace tamrix {

class TModuleConf;
class TCardOrder;

// Negative, zero or positive as a's description sorts before, equal to or
// after b's, in the user's locale with letter case significant.
int CompareCardDescriptions(const TCardInfo& a, const TCardInfo& b);
// The same order under a collator the caller keeps, for sorting many records.
int CompareCardDescriptions(const TCardInfo& a, const TCardInfo& b, const QCollator& collator);
// The collator CompareCardDescriptions uses: the user's locale, case-sensitive.
QCollator CardDescriptionCollator();

// The card models of one catalogue in the order of the chooser's "By Card
// Name" list, sorted by CompareCardDescriptions once, when the catalogue is
// loaded, so that a chooser made later only has to show them.
class TCardOrder {
public:
    explicit TCardOrder(const TModuleConf& conf);
    const std::vector<TCardInfo>& Cards() const { return FCards; }

private:
    std::vector<TCardInfo> FCards;
};

}  // namespace tamrix

namespace Ui {
class TfrmChooseCard;
}

// The dialog is created once and shown modally as often as needed; it keeps
// its tab, selections and labels between showings. The catalogue must outlive it.
class TfrmChooseCard : public QDialog {
    Q_OBJECT

public:
    // `order` is the catalogue's card order, made when it was loaded.
    TfrmChooseCard(const tamrix::TModuleConf& conf, const tamrix::TCardOrder& order, QWidget* parent = nullptr);
    // The same, sorting the card models itself.
    explicit TfrmChooseCard(const tamrix::TModuleConf& conf, QWidget* parent = nullptr);
    ~TfrmChooseCard() override;

    // The chosen catalogue index, or -1 for no driver; changed only by OK.
    int Tag() const { return FTag; }
    // The card models in the order of the "By Card Name" list.
    const std::vector<tamrix::TCardInfo>& CardList() const { return FCardList; }

public slots:
    // Shows the details and supported cards of the selected driver.
    void lbAvailCardsClick();
    // Takes the result from the active tab, then closes the dialog with OK.
    void BitBtn1Click();

private:
    void FormCreate(const tamrix::TCardOrder& order);
    void ShowSupportedCards(const std::string& driverName, const std::string& description);

    std::unique_ptr<Ui::TfrmChooseCard> ui;
    const tamrix::TModuleConf& FConf;
    std::vector<tamrix::TCardInfo> FCardList;
    int FTag = -1;
};

// The card chooser; created on first use and kept until the program ends.
extern TfrmChooseCard* frmChooseCard;
