// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/dhcpdpage.h"

#include "answers/answersfile.h"
#include "config/pagechecks.h"
#include "net/lanfigures.h"
#include "pages/localconfigpage.h"
#include "qt/qtlineedits.h"
#include "qt/qttext.h"
#include "ui_dhcpdpage.h"

#include <optional>

using tamrix::Bytes;
using tamrix::Text;

namespace {

const QString kRangeSeparator = QStringLiteral(" - ");

int DecimalDigits(std::int32_t value) { return static_cast<int>(QString::number(value).size()); }

}  // namespace

TDHCPdPage::TDHCPdPage(QWidget* book, TLocalConfigPage& lan)
    : TWizardPage(book), ui(std::make_unique<Ui::DHCPdPage>()), FLan(lan) {
    ui->setupUi(this);
    FilterBoxes();
    tamrix::BoxFilter(ui->edtDHCPPoolSize)->SetTypedLimit(5);
    OnClick(ui->btnStep5Back, [this] { btnStep5BackClick(); });
    OnClick(ui->btnStep5Next, [this] { btnStep5NextClick(); });
    OnToggle(ui->cbDHCPServer, [this] { cbDHCPServerClick(); });
    OnExit(ui->edtDHCPPoolSize, [this] { edtDHCPPoolSizeExit(); });
}

TDHCPdPage::~TDHCPdPage() = default;

void TDHCPdPage::ReadAnswers(tamrix::TAnswers& answers) const {
    answers.Config.DHCPServer = ui->cbDHCPServer->isChecked();
    // The box holds the size the page settled on; the pool follows from it and the LAN.
    answers.DhcpPoolSize = answers.Config.DHCPServer ? Bytes(ui->edtDHCPPoolSize->text()) : std::string();
}

void TDHCPdPage::ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) {
    // The pool is worked out again from its size, for the LAN just shown.
    ui->edtDHCPPoolSize->setText(Text(typed.DhcpPoolSize));
    ui->cbDHCPServer->setChecked(checked.Config.DHCPServer);
    cbDHCPServerClick();
}

void TDHCPdPage::Shown() {
    if (ui->cbDHCPServer->isChecked()) UpdateDhcpInfo();
}

void TDHCPdPage::btnStep5BackClick() { PreviousPage(); }

void TDHCPdPage::btnStep5NextClick() {
    // The LAN may have changed since the pool was worked out; the pool that
    // goes to the router must lie in the LAN it serves.
    if (ui->cbDHCPServer->isChecked()) UpdateDhcpInfo();
    NextPage();
}

void TDHCPdPage::cbDHCPServerClick() {
    ui->gbDHCPInfo->setVisible(ui->cbDHCPServer->isChecked());
    UpdateDhcpInfo();
}

void TDHCPdPage::edtDHCPPoolSizeExit() { UpdateDhcpInfo(); }

void TDHCPdPage::UpdateDhcpInfo() {
    const std::optional<tamrix::TIPAddress> address = FLan.LanAddress();
    if (!address) return;

    const tamrix::TDhcpPool pool = tamrix::DhcpPool(*address, Bytes(ui->edtDHCPPoolSize->text()));
    ui->lblDHCPPoolMax->setText(QStringLiteral("(%1 MAX)").arg(pool.Maximum));
    FDhcpPoolSize = pool.Size;
    ui->edtDHCPPoolSize->setText(QString::number(FDhcpPoolSize));
    // Room for every size up to the maximum, whatever the size just stored.
    if (tamrix::TBoxInputFilter* filter = tamrix::BoxFilter(ui->edtDHCPPoolSize))
        filter->SetTypedLimit(DecimalDigits(pool.Maximum));
    FDhcpStartIP = pool.StartIP;
    FDhcpEndIP = pool.EndIP;
    ui->lblDHCPPool->setText(Text(FDhcpStartIP) + kRangeSeparator + Text(FDhcpEndIP));
    // Where the router's own address moved the pool, the page says so in place of its usual sentence.
    if (pool.RouterKeptOut)
        ui->lblDHCPPoolNote->setText(Text(tamrix::DhcpPoolNote(tamrix::NormalAddressText(*address))));
    ui->lblDHCPPoolNote->setVisible(pool.RouterKeptOut);
    ui->Label42->setVisible(!pool.RouterKeptOut);

    FLan.ShowLocalInfo(*address);
}
