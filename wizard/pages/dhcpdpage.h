// SPDX-License-Identifier: GPL-3.0-or-later
// The router's DHCP server and the pool of addresses it hands out, worked
// out for the LAN of the LocalConfig page.
#pragma once

#include "pages/wizardpage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class DHCPdPage;
}

class TLocalConfigPage;

class TDHCPdPage final : public TWizardPage {
    Q_OBJECT

public:
    TDHCPdPage(QWidget* book, TLocalConfigPage& lan);
    ~TDHCPdPage() override;

    void ReadAnswers(tamrix::TAnswers& answers) const override;
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) override;
    // The LAN may have changed since the pool was worked out: the page shows the pool the disk will get.
    void Shown() override;

private:
    friend class TfrmTamrixWizardTestAccess;

    void btnStep5BackClick();
    void btnStep5NextClick();
    void cbDHCPServerClick();
    void edtDHCPPoolSizeExit();
    void UpdateDhcpInfo();

    std::unique_ptr<Ui::DHCPdPage> ui;
    TLocalConfigPage& FLan;
    // The pool the page shows, as last worked out.
    std::int32_t FDhcpPoolSize = 0;
    std::string FDhcpStartIP;
    std::string FDhcpEndIP;
};
