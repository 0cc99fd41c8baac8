// SPDX-License-Identifier: GPL-3.0-or-later
// The router's LAN address and netmask, the values derived from them, the
// DHCP pool, and the pre-filled boxes of the static Internet page. None of
// these handlers shows a message: a bad address is answered by putting a
// usable value back into its box.
#include "mainform/tamrixmgr1.h"

#include "config/pagechecks.h"
#include "mainform/tamrixmgr1_ui.h"
#include "net/ipcalcs.h"
#include "net/lanfigures.h"
#include "qt/qtlineedits.h"
#include "qt/qttext.h"

#include <optional>
#include <string>

using tamrix::Bytes;
using tamrix::EIPAddress;
using tamrix::Text;
using tamrix::TIPAddress;

namespace {

const QString kDefaultLocalIP = QString::fromLatin1(tamrix::kDefaultLocalIP);
const QString kDefaultLocalNetmask = QString::fromLatin1(tamrix::kDefaultLocalNetmask);
const QString kRangeSeparator = QStringLiteral(" - ");

std::optional<TIPAddress> TryAddress(const QString& text) {
    try {
        return TIPAddress(Bytes(text));
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
}

int DecimalDigits(std::int32_t value) { return static_cast<int>(QString::number(value).size()); }

}  // namespace

void TfrmTamrixWizard::cbLocalConfigClick() {
    const bool change = ui->cbLocalConfig->isChecked();
    ui->edtLocalIP->setEnabled(change);
    ui->edtLocalNetmask->setEnabled(change);
    if (change) {
        ui->edtLocalIP->clear();
        ui->edtLocalNetmask->clear();
        return;
    }
    ui->edtLocalIP->setText(kDefaultLocalIP);
    ui->edtLocalNetmask->setText(kDefaultLocalNetmask);
    UpdateLocalInfo();
}

void TfrmTamrixWizard::edtLocalIPExit() {
    if (!ui->edtLocalNetmask->text().isEmpty()) return;
    const std::optional<TIPAddress> address = TryAddress(ui->edtLocalIP->text());
    if (!address) {
        ui->edtLocalIP->setText(kDefaultLocalIP);
        return;
    }
    ui->edtLocalNetmask->setText(Text(address->ClassNetmask()));
    UpdateLocalInfo();
    // What the user types next replaces the suggested netmask.
    ui->edtLocalNetmask->selectAll();
}

void TfrmTamrixWizard::edtLocalNetmaskExit() { UpdateLocalInfo(); }

// The page can be left with boxes that no calculation has seen yet (ticked and
// left at once, or a refused address whose calculation ended early). None of
// that may reach the configuration file: a refused address goes back to the
// default, and then the netmask and the figures follow as on leaving the
// netmask box.
void TfrmTamrixWizard::CompleteLanBoxes() {
    const tamrix::TLanPage lan =
        tamrix::CompleteLanPage(Bytes(ui->edtLocalIP->text()), Bytes(ui->edtLocalNetmask->text()));
    if (lan.LocalIP != Bytes(ui->edtLocalIP->text())) ui->edtLocalIP->setText(Text(lan.LocalIP));
    if (lan.LocalNetmask != Bytes(ui->edtLocalNetmask->text())) ui->edtLocalNetmask->setText(Text(lan.LocalNetmask));
    UpdateLocalInfo();
}

// The address of the LAN boxes with the netmask that its box shows once this
// returns; nothing when the address is not valid (its box is then reset).
std::optional<TIPAddress> TfrmTamrixWizard::LanAddress() {
    std::optional<TIPAddress> address = TryAddress(ui->edtLocalIP->text());
    if (!address) {
        ui->edtLocalIP->setText(kDefaultLocalIP);
        return std::nullopt;
    }
    if (const std::optional<std::string> netmask = tamrix::TakeLanNetmask(*address, Bytes(ui->edtLocalNetmask->text())))
        ui->edtLocalNetmask->setText(Text(*netmask));
    return address;
}

void TfrmTamrixWizard::ShowLocalInfo(const TIPAddress& address) {
    ui->lblLocalBroadcast->setText(Text(address.Broadcast()));
    ui->lblLocalNetwork->setText(Text(address.Network()));
    ui->lblLocalIPRange->setText(Text(address.FirstHost()) + kRangeSeparator + Text(address.LastHost()));
    ui->lblLocalIPCount->setText(QString::number(address.HostCount()));
}

void TfrmTamrixWizard::UpdateLocalInfo() {
    if (const std::optional<TIPAddress> address = LanAddress()) ShowLocalInfo(*address);
}

void TfrmTamrixWizard::cbDHCPServerClick() {
    ui->gbDHCPInfo->setVisible(ui->cbDHCPServer->isChecked());
    UpdateDhcpInfo();
}

void TfrmTamrixWizard::edtDHCPPoolSizeExit() { UpdateDhcpInfo(); }

void TfrmTamrixWizard::UpdateDhcpInfo() {
    const std::optional<TIPAddress> address = LanAddress();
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

    ShowLocalInfo(*address);
}

void TfrmTamrixWizard::edtNetMaskEnter() {
    const std::optional<std::string> netmask =
        tamrix::StaticNetmaskFill(Bytes(ui->edtStaticIP->text()), Bytes(ui->edtNetMask->text()));
    if (!netmask) return;
    ui->edtNetMask->setText(Text(*netmask));
    ui->edtNetMask->selectAll();
}

void TfrmTamrixWizard::edtGatewayEnter() {
    const std::optional<std::string> gateway = tamrix::StaticGatewayFill(
        Bytes(ui->edtStaticIP->text()), Bytes(ui->edtNetMask->text()), Bytes(ui->edtGateway->text()));
    if (!gateway) return;
    ui->edtGateway->setText(Text(*gateway));
    ui->edtGateway->selectAll();
}
