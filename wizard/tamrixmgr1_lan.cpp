// The router's LAN address and netmask, the values derived from them, the
// DHCP pool, and the pre-filled boxes of the static Internet page. None of
// these handlers shows a message: a bad address is answered by putting a
// usable value back into its box.
#include "tamrixmgr1.h"

#include "ipcalcs.h"
#include "qtlineedits.h"
#include "ui_tamrixmgr1.h"

#include <optional>
#include <string>

using tamrix::EIPAddress;
using tamrix::TIPAddress;

namespace {

const QString kDefaultLocalIP = QStringLiteral("192.168.0.1");
const QString kDefaultLocalNetmask = QStringLiteral("255.255.255.0");
const QString kRangeSeparator = QStringLiteral(" - ");
constexpr double kDefaultPoolShare = 0.75;

std::string Bytes(const QString& text) { return text.toLocal8Bit().toStdString(); }
QString Text(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::optional<TIPAddress> TryAddress(const QString& text) {
    try {
        return TIPAddress(Bytes(text));
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
}

bool IsOctet(std::int32_t octet) { return octet >= 0 && octet <= 255; }

// A netmask leaves a usable range when it holds at least two host addresses
// and both ends of the range are real addresses (octet-wise arithmetic can
// give a last octet of -1 or 256 for masks that end in 255).
bool HasHostRange(const TIPAddress& address) {
    if (address.HostCount() < 1) return false;
    for (std::int32_t octet : address.FirstHostOctets())
        if (!IsOctet(octet)) return false;
    for (std::int32_t octet : address.LastHostOctets())
        if (!IsOctet(octet)) return false;
    return true;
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
    const QString netmask = ui->edtLocalNetmask->text();
    if (tamrix::TrimmedText(netmask).isEmpty()) {
        ui->edtLocalNetmask->setText(Text(address->ClassNetmask()));
        return address;
    }
    bool usable = true;
    try {
        address->SetNetmask(Bytes(netmask));
        usable = HasHostRange(*address);
    } catch (const EIPAddress&) {
        usable = false;
    }
    if (!usable) {
        const std::string classNetmask = address->ClassNetmask();
        ui->edtLocalNetmask->setText(Text(classNetmask));
        address->SetNetmask(classNetmask);
    }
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

    const std::int32_t hostCount = address->HostCount();
    const std::int32_t maximum = hostCount - 1;
    ui->lblDHCPPoolMax->setText(QStringLiteral("(%1 MAX)").arg(maximum));

    const QString typed = ui->edtDHCPPoolSize->text();
    std::int32_t size = 0;
    if (typed.isEmpty() || !TIPAddress::TryStrToInt(Bytes(typed), size))
        FDhcpPoolSize = static_cast<std::int32_t>(hostCount * kDefaultPoolShare);
    else if (size > maximum)
        FDhcpPoolSize = maximum;
    else if (size < 1)
        FDhcpPoolSize = 1;
    else
        FDhcpPoolSize = size;
    ui->edtDHCPPoolSize->setText(QString::number(FDhcpPoolSize));
    // Room for every size up to the maximum, whatever the size just stored.
    if (tamrix::TBoxInputFilter* filter = tamrix::BoxFilter(ui->edtDHCPPoolSize))
        filter->SetTypedLimit(DecimalDigits(maximum));

    // The pool runs from the last host downwards.
    const std::string lastHost = address->LastHost();
    tamrix::TOctets octets{};
    tamrix::TOctetTexts texts;
    TIPAddress::ParseQuad(lastHost, octets, texts);
    const std::uint32_t start =
        static_cast<std::uint32_t>(TIPAddress::ToInteger(octets)) - static_cast<std::uint32_t>(FDhcpPoolSize);
    TIPAddress::ToOctets(start, octets);
    FDhcpStartIP = TIPAddress::OctetsToText(octets);
    FDhcpEndIP = lastHost;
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
