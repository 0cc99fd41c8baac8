// The router's LAN address and netmask, the values derived from them, the
// DHCP pool, and the pre-filled boxes of the static Internet page. None of
// these handlers shows a message: a bad address is answered by putting a
// usable value back into its box.
#include "tamrixmgr1.h"

#include "ipcalcs.h"
#include "lanfigures.h"
#include "qtlineedits.h"
#include "qttext.h"
#include "ui_tamrixmgr1.h"

#include <optional>
#include <string>

using tamrix::EIPAddress;
using tamrix::TIPAddress;
using tamrix::Bytes;
using tamrix::Text;

namespace {

const QString kDefaultLocalIP = QStringLiteral("192.168.0.1");
const QString kDefaultLocalNetmask = QStringLiteral("255.255.255.0");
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
    if (!TryAddress(ui->edtLocalIP->text())) ui->edtLocalIP->setText(kDefaultLocalIP);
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

    ShowLocalInfo(*address);
}

void TfrmTamrixWizard::edtNetMaskEnter() {
    if (!ui->edtNetMask->text().isEmpty()) return;
    const std::optional<TIPAddress> address = TryAddress(ui->edtStaticIP->text());
    if (!address) return;
    ui->edtNetMask->setText(Text(address->NetmaskText()));
    ui->edtNetMask->selectAll();
}

void TfrmTamrixWizard::edtGatewayEnter() {
    if (!ui->edtGateway->text().isEmpty()) return;
    std::optional<TIPAddress> address = TryAddress(ui->edtStaticIP->text());
    if (!address) return;
    try {
        address->SetNetmask(Bytes(ui->edtNetMask->text()));
    } catch (const EIPAddress&) {
        return;
    }
    ui->edtGateway->setText(Text(address->FirstHost()));
    ui->edtGateway->selectAll();
}
