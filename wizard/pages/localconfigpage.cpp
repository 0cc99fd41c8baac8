// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/localconfigpage.h"

#include "answers/answersfile.h"
#include "config/pagechecks.h"
#include "net/lanfigures.h"
#include "qt/qtlineedits.h"
#include "qt/qttext.h"
#include "ui_localconfigpage.h"

#include <string>

using tamrix::Bytes;
using tamrix::EIPAddress;
using tamrix::Text;
using tamrix::TIPAddress;

namespace {

// Keeps the LAN address and netmask boxes usable and shows the figures they give. UpdateLocalInfo
// asks LanAddress to parse the address and settle the netmask, then hands the result to
// ShowLocalInfo. TDHCPdPage calls the same two methods to work out its pool, so both pages read
// one pair of boxes. Next runs CompleteLanBoxes before it leaves.
const QString kDefaultLocalIP = QString::fromLatin1(tamrix::kDefaultLocalIP);
const QString kDefaultLocalNetmask = QString::fromLatin1(tamrix::kDefaultLocalNetmask);
const QString kRangeSeparator = QStringLiteral(" - ");

// Turns the EIPAddress exception into an empty result, so callers can test for a refused text;
// other exceptions pass through.
std::optional<TIPAddress> TryAddress(const QString& text) {
    try {
        return TIPAddress(Bytes(text));
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
}

}  // namespace

TLocalConfigPage::TLocalConfigPage(QWidget* book) : TWizardPage(book), ui(std::make_unique<Ui::LocalConfigPage>()) {
    ui->setupUi(this);
    FilterBoxes();
    // The longest dotted address has four groups of three digits and three dots: 12 + 3 = 15.
    tamrix::BoxFilter(ui->edtLocalIP)->SetTypedLimit(15);
    tamrix::BoxFilter(ui->edtLocalNetmask)->SetTypedLimit(15);

    OnClick(ui->btnLocalConfigBack, [this] { btnLocalConfigBackClick(); });
    OnClick(ui->btnLocalConfigNext, [this] { btnLocalConfigNextClick(); });
    OnToggle(ui->cbLocalConfig, [this] { cbLocalConfigClick(); });
    OnExit(ui->edtLocalIP, [this] { edtLocalIPExit(); });
    OnExit(ui->edtLocalNetmask, [this] { edtLocalNetmaskExit(); });
}

TLocalConfigPage::~TLocalConfigPage() = default;

void TLocalConfigPage::ReadAnswers(tamrix::TAnswers& answers) const {
    answers.Config.LocalIP = Bytes(ui->edtLocalIP->text());
    answers.Config.LocalNetmask = Bytes(ui->edtLocalNetmask->text());
}

void TLocalConfigPage::ShowAnswers(const tamrix::TAnswers&, const tamrix::TCheckedAnswers& checked) {
    const tamrix::TConfigAnswers& c = checked.Config;
    // The LAN boxes stay locked on the defaults unless the answers change them.
    const bool lanChanged = c.LocalIP != tamrix::kDefaultLocalIP || c.LocalNetmask != tamrix::kDefaultLocalNetmask;
    // The tick goes before the texts: cbLocalConfigClick empties the boxes or puts the defaults
    // in, and run after them it would wipe the answers.
    ui->cbLocalConfig->setChecked(lanChanged);
    ui->edtLocalIP->setText(Text(c.LocalIP));
    ui->edtLocalNetmask->setText(Text(c.LocalNetmask));
    UpdateLocalInfo();
}

void TLocalConfigPage::btnLocalConfigBackClick() { PreviousPage(); }

void TLocalConfigPage::btnLocalConfigNextClick() {
    CompleteLanBoxes();
    NextPage();
}

void TLocalConfigPage::cbLocalConfigClick() {
    const bool change = ui->cbLocalConfig->isChecked();
    ui->edtLocalIP->setEnabled(change);
    ui->edtLocalNetmask->setEnabled(change);
    if (change) {
        ui->edtLocalIP->clear();
        ui->edtLocalNetmask->clear();
        // Returns without a calculation, so the figures stay those of the previous LAN until a
        // later one succeeds.
        return;
    }
    ui->edtLocalIP->setText(kDefaultLocalIP);
    ui->edtLocalNetmask->setText(kDefaultLocalNetmask);
    UpdateLocalInfo();
}

void TLocalConfigPage::edtLocalIPExit() {
    // A netmask already present is kept, and the address is then not examined until the netmask
    // box is left or Next is pressed.
    if (!ui->edtLocalNetmask->text().isEmpty()) return;
    const std::optional<TIPAddress> address = TryAddress(ui->edtLocalIP->text());
    if (!address) {
        ui->edtLocalIP->setText(kDefaultLocalIP);
        return;
    }
    // Must be in its box before UpdateLocalInfo, since LanAddress reads the netmask from there.
    ui->edtLocalNetmask->setText(Text(address->ClassNetmask()));
    UpdateLocalInfo();
    // What the user types next replaces the suggested netmask.
    ui->edtLocalNetmask->selectAll();
}

void TLocalConfigPage::edtLocalNetmaskExit() { UpdateLocalInfo(); }

// The page can be left with boxes that no calculation has seen yet (ticked and
// left at once, or a refused address whose calculation ended early). None of
// that may reach the configuration file: a refused address goes back to the
// default, and then the netmask and the figures follow as on leaving the
// netmask box.
void TLocalConfigPage::CompleteLanBoxes() {
    const tamrix::TLanPage lan =
        tamrix::CompleteLanPage(Bytes(ui->edtLocalIP->text()), Bytes(ui->edtLocalNetmask->text()));
    // Written only when different, because setText moves the cursor and clears the undo history
    // even for the same text.
    if (lan.LocalIP != Bytes(ui->edtLocalIP->text())) ui->edtLocalIP->setText(Text(lan.LocalIP));
    if (lan.LocalNetmask != Bytes(ui->edtLocalNetmask->text())) ui->edtLocalNetmask->setText(Text(lan.LocalNetmask));
    UpdateLocalInfo();
}

// More than a getter: it can rewrite either box. After a refused address the netmask stays
// untouched, and both UpdateLocalInfo and TDHCPdPage::UpdateDhcpInfo stop there.
std::optional<TIPAddress> TLocalConfigPage::LanAddress() {
    std::optional<TIPAddress> address = TryAddress(ui->edtLocalIP->text());
    if (!address) {
        ui->edtLocalIP->setText(kDefaultLocalIP);
        return std::nullopt;
    }
    if (const std::optional<std::string> netmask = tamrix::TakeLanNetmask(*address, Bytes(ui->edtLocalNetmask->text())))
        ui->edtLocalNetmask->setText(Text(*netmask));
    return address;
}

// Expects an address that LanAddress returned, so that the figures match the netmask on show.
void TLocalConfigPage::ShowLocalInfo(const TIPAddress& address) {
    ui->lblLocalBroadcast->setText(Text(address.Broadcast()));
    ui->lblLocalNetwork->setText(Text(address.Network()));
    ui->lblLocalIPRange->setText(Text(address.FirstHost()) + kRangeSeparator + Text(address.LastHost()));
    ui->lblLocalIPCount->setText(QString::number(address.HostCount()));
}

void TLocalConfigPage::UpdateLocalInfo() {
    if (const std::optional<TIPAddress> address = LanAddress()) ShowLocalInfo(*address);
}
