// SPDX-License-Identifier: GPL-3.0-or-later
// The router's LAN address and netmask, and the figures of the LAN they
// make. None of its handlers shows a message: a bad address is answered by
// putting a usable value back into its box.
#pragma once

#include "net/ipcalcs.h"
#include "pages/wizardpage.h"

#include <memory>
#include <optional>

namespace Ui {
class LocalConfigPage;
}

class TLocalConfigPage final : public TWizardPage {
    Q_OBJECT

public:
    TLocalConfigPage(QWidget* book);
    ~TLocalConfigPage() override;

    void ReadAnswers(tamrix::TAnswers& answers) const override;
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) override;

    // The address of the LAN boxes with the netmask that its box shows once
    // this returns; nothing when the address is not valid (its box is then reset).
    std::optional<tamrix::TIPAddress> LanAddress();
    // The LAN's figures under the boxes.
    void ShowLocalInfo(const tamrix::TIPAddress& address);

private:
    void btnLocalConfigBackClick();
    void btnLocalConfigNextClick();
    void cbLocalConfigClick();
    void edtLocalIPExit();
    void edtLocalNetmaskExit();
    void CompleteLanBoxes();
    void UpdateLocalInfo();

    std::unique_ptr<Ui::LocalConfigPage> ui;
};
