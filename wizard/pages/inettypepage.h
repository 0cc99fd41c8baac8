// SPDX-License-Identifier: GPL-3.0-or-later
// How the router reaches the Internet (an address by DHCP, a static
// address, PPPoE or a modem), and the settings of the chosen way.
#pragma once

#include "pages/wizardpage.h"

#include <memory>

namespace Ui {
class InetTypePage;
}

class TInetTypePage final : public TWizardPage {
    Q_OBJECT

public:
    TInetTypePage(QWidget* book);
    ~TInetTypePage() override;

    void ReadAnswers(tamrix::TAnswers& answers) const override;
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) override;

    // A modem connection, which has no Internet network card.
    bool DialupChosen() const;

signals:
    // A connection type was chosen: whether it goes through an Internet network card.
    void InternetCardUsed(bool used);

private:
    void btnInetTypeBackClick();
    void btnInetTypeNextClick();
    bool CheckPPPoE();
    bool CheckPPP();
    void ShowInternetPage(const QString& caption, bool internetCardUsed);
    void rbUseDHCPClick();
    void rbUseStaticIPClick();
    void rbUsePPPoEIPClick();
    void rbUsePPPDialupClick();
    void cbNeedHostnameClick();
    void cbPPPDialOnDemandClick();
    void cbPPPModemPortChange();
    void edtNetMaskEnter();
    void edtGatewayEnter();

    std::unique_ptr<Ui::InetTypePage> ui;
};
