// SPDX-License-Identifier: GPL-3.0-or-later
// The router's network cards: each card's driver must be in the catalogue;
// the Select buttons let the user pick one in the card chooser, and the line
// under the cards tells how full the floppy would be with the drivers chosen
// so far (a figure of all the answers, which the frame works out).
#pragma once

#include "pages/wizardpage.h"

#include <cstdint>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class TInetTypePage;

namespace tamrix {
class TCardOrder;
class TModuleConf;
struct TModuleAnswers;
}  // namespace tamrix

namespace Ui {
class NetCardsPage;
}

class TNetCardsPage final : public TWizardPage {
    Q_OBJECT

public:
    TNetCardsPage(QWidget* book, const TInetTypePage& inetType);
    ~TNetCardsPage() override;

    void ReadAnswers(tamrix::TAnswers& answers) const override;
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) override;
    // The space line is worked out when it is seen.
    void Shown() override;

    // The card lists offer the catalogue's drivers: at first, quietly and
    // empty; after another catalogue, with what the boxes hold. The catalogue
    // must outlive its use here.
    void FillCardLists(const tamrix::TModuleConf& catalogue);
    void ReplaceCardLists(const tamrix::TModuleConf& catalogue);
    // The boxes keep the card values the module list filled in: `typed` as
    // the build was given them, `written` as they went into the file.
    void ShowFilledCards(const tamrix::TModuleAnswers& typed, const tamrix::TModuleAnswers& written);
    // The floppy space line under the cards.
    void ShowFloppySpace(const QString& text);

signals:
    // The space line is due: a driver changed, or the page shows.
    void FloppySpaceWanted();

private:
    friend class TfrmTamrixWizardTestAccess;

    void btnStep6BackClick();
    void btnStep6NextClick();
    bool AcceptCard(QComboBox* cardType, QLineEdit* cardAddr, std::int32_t& cardIndex, int cardNumber);
    void btnSelectCard1Click();
    void btnSelectCard2Click();
    void SelectCard(QComboBox* cardType, std::int32_t& cardIndex);

    std::unique_ptr<Ui::NetCardsPage> ui;
    const TInetTypePage& FInetType;
    // The catalogue indexes of the two drivers as the Next button or the
    // chooser found them, -1 for none; the build looks its drivers up itself.
    std::int32_t FCard1Index = 0;
    std::int32_t FCard2Index = 0;
    // The catalogue's card models in the chooser's order, sorted with the card lists.
    std::unique_ptr<tamrix::TCardOrder> FCardOrder;
    const tamrix::TModuleConf* FCatalogue = nullptr;
};
