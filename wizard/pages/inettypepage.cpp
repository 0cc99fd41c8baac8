// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/inettypepage.h"

#include "answers/answersfile.h"
#include "config/pagechecks.h"
#include "qt/qttext.h"
#include "ui_inettypepage.h"

#include <optional>
#include <string>

using tamrix::Bytes;
using tamrix::Text;

namespace {

// Lets the user pick one of four ways to the Internet and carries the settings between the boxes
// and TAnswers. Choosing a way turns PageIPAddr to its sheet and signals whether an Internet
// network card is used. ReadAnswers copies the boxes of all four ways, and ShowAnswers fills them
// from the checked answers. Next runs the box checks of PPPoE or dial-up if one of them is chosen,
// then CheckInternetNames, and leaves the page only when nothing is refused.
std::string BoxText(const QLineEdit* box) { return Bytes(box->text()); }

}  // namespace

// setupUi has to run first: it creates the widgets that the connections below reach through ui.
TInetTypePage::TInetTypePage(QWidget* book) : TWizardPage(book), ui(std::make_unique<Ui::InetTypePage>()) {
    ui->setupUi(this);
    FilterBoxes();
    OnClick(ui->btnInetTypeBack, [this] { btnInetTypeBackClick(); });
    OnClick(ui->btnInetTypeNext, [this] { btnInetTypeNextClick(); });
    OnChoice(ui->rbUseDHCP, [this] { rbUseDHCPClick(); });
    OnChoice(ui->rbUseStaticIP, [this] { rbUseStaticIPClick(); });
    OnChoice(ui->rbUsePPPoEIP, [this] { rbUsePPPoEIPClick(); });
    OnChoice(ui->rbUsePPPDialup, [this] { rbUsePPPDialupClick(); });
    OnToggle(ui->cbNeedHostname, [this] { cbNeedHostnameClick(); });
    OnToggle(ui->cbPPPDialOnDemand, [this] { cbPPPDialOnDemandClick(); });
    // QComboBox emits activated only for a choice by the user, so the reset to -1 in ShowAnswers
    // does not run this handler and cannot overwrite the device name.
    connect(ui->cbPPPModemPort, &QComboBox::activated, this, [this] { Guarded([this] { cbPPPModemPortChange(); }); });
    OnEnter(ui->edtNetMask, [this] { edtNetMaskEnter(); });
    OnEnter(ui->edtGateway, [this] { edtGatewayEnter(); });
}

// Defined here, where ui_inettypepage.h makes Ui::InetTypePage complete; the header only declares
// it, and unique_ptr needs the full type to delete it.
TInetTypePage::~TInetTypePage() = default;

void TInetTypePage::ReadAnswers(tamrix::TAnswers& answers) const {
    tamrix::TConfigAnswers& a = answers.Config;
    // Dial-up is the fallback: it is also the answer when no button is checked.
    if (ui->rbUseDHCP->isChecked())
        a.InetType = tamrix::TInetType::Dhcp;
    else if (ui->rbUseStaticIP->isChecked())
        a.InetType = tamrix::TInetType::Static;
    else if (ui->rbUsePPPoEIP->isChecked())
        a.InetType = tamrix::TInetType::PPPoE;
    else
        a.InetType = tamrix::TInetType::Dialup;

    // The boxes of each way are read, chosen or not, so what was typed for another way stays in
    // the answers. The host name is copied even while its box is disabled.
    a.Dhcp.NeedHostname = ui->cbNeedHostname->isChecked();
    a.Dhcp.HostName = BoxText(ui->edtDHCPHostName);

    a.Static.IPAddress = BoxText(ui->edtStaticIP);
    a.Static.NetMask = BoxText(ui->edtNetMask);
    a.Static.PrimaryDNS = BoxText(ui->edtStaticPrimaryDNS);
    a.Static.SecondaryDNS = BoxText(ui->edtStaticSecondaryDNS);
    a.Static.DomainName = BoxText(ui->edtStaticDomainName);
    a.Static.HostName = BoxText(ui->edtStaticHostname);
    a.Static.Gateway = BoxText(ui->edtGateway);

    a.PPPoE.UserName = BoxText(ui->edtPPPoEUsername);
    // Only the first password box goes into the answers; the repeat is seen by CheckPPPoE alone.
    a.PPPoE.Password = BoxText(ui->edtPPPoEPasswd1);
    a.PPPoE.PrimaryDNS = BoxText(ui->edtPPPoEPrimaryDNS);
    a.PPPoE.SecondaryDNS = BoxText(ui->edtPPPoESecondaryDNS);
    a.PPPoE.DomainName = BoxText(ui->edtPPPoEDomainName);
    a.PPPoE.HostName = BoxText(ui->edtPPPoEHostname);

    a.Dialup.UserName = BoxText(ui->edtPPPUserName);
    a.Dialup.Password = BoxText(ui->edtPPPPassword);
    a.Dialup.PhoneNumber = BoxText(ui->edtPPPPhoneNum);
    // The port list itself is not stored; a port picked there counts only through the text it put
    // into this box.
    a.Dialup.DeviceName = BoxText(ui->edtPPPDeviceName);
    a.Dialup.InitString = BoxText(ui->edtModemInitStr);
    a.Dialup.DialOnDemand = ui->cbPPPDialOnDemand->isChecked();
    a.Dialup.Timeout = BoxText(ui->edtPPPTimeout);
    a.Dialup.PrimaryDNS = BoxText(ui->edtPPPPrimaryDNS);
    a.Dialup.SecondaryDNS = BoxText(ui->edtPPPSecondaryDNS);
    a.Dialup.DomainName = BoxText(ui->edtPPPDomainName);
    a.Dialup.HostName = BoxText(ui->edtPPPHostName);
}

void TInetTypePage::ShowAnswers(const tamrix::TAnswers&, const tamrix::TCheckedAnswers& checked) {
    const tamrix::TConfigAnswers& c = checked.Config;
    switch (c.InetType) {
        case tamrix::TInetType::Dhcp: ui->rbUseDHCP->setChecked(true); break;
        case tamrix::TInetType::Static: ui->rbUseStaticIP->setChecked(true); break;
        case tamrix::TInetType::PPPoE: ui->rbUsePPPoEIP->setChecked(true); break;
        case tamrix::TInetType::Dialup: ui->rbUsePPPDialup->setChecked(true); break;
    }
    ui->cbNeedHostname->setChecked(c.Dhcp.NeedHostname);
    // Called by hand, because setChecked signals nothing when the tick does not change, and the
    // host name box could then keep a wrong enabled state.
    cbNeedHostnameClick();
    ui->edtDHCPHostName->setText(Text(c.Dhcp.HostName));

    ui->edtStaticIP->setText(Text(c.Static.IPAddress));
    ui->edtNetMask->setText(Text(c.Static.NetMask));
    ui->edtGateway->setText(Text(c.Static.Gateway));
    ui->edtStaticPrimaryDNS->setText(Text(c.Static.PrimaryDNS));
    ui->edtStaticSecondaryDNS->setText(Text(c.Static.SecondaryDNS));
    ui->edtStaticHostname->setText(Text(c.Static.HostName));
    ui->edtStaticDomainName->setText(Text(c.Static.DomainName));

    // Each password stands in both of its boxes, as typed twice.
    ui->edtPPPoEUsername->setText(Text(c.PPPoE.UserName));
    ui->edtPPPoEPasswd1->setText(Text(c.PPPoE.Password));
    ui->edtPPPoEPasswd2->setText(Text(c.PPPoE.Password));
    ui->edtPPPoEPrimaryDNS->setText(Text(c.PPPoE.PrimaryDNS));
    ui->edtPPPoESecondaryDNS->setText(Text(c.PPPoE.SecondaryDNS));
    ui->edtPPPoEHostname->setText(Text(c.PPPoE.HostName));
    ui->edtPPPoEDomainName->setText(Text(c.PPPoE.DomainName));

    ui->edtPPPUserName->setText(Text(c.Dialup.UserName));
    ui->edtPPPPassword->setText(Text(c.Dialup.Password));
    ui->edtPPPPassConfirm->setText(Text(c.Dialup.Password));
    ui->edtPPPPhoneNum->setText(Text(c.Dialup.PhoneNumber));
    // The answers hold a device name but no port, so the list shows no choice rather than one left
    // from earlier.
    ui->cbPPPModemPort->setCurrentIndex(-1);
    ui->edtPPPDeviceName->setText(Text(c.Dialup.DeviceName));
    ui->edtModemInitStr->setText(Text(c.Dialup.InitString));
    ui->cbPPPDialOnDemand->setChecked(c.Dialup.DialOnDemand);
    cbPPPDialOnDemandClick();
    ui->edtPPPTimeout->setText(Text(c.Dialup.Timeout));
    ui->edtPPPPrimaryDNS->setText(Text(c.Dialup.PrimaryDNS));
    ui->edtPPPSecondaryDNS->setText(Text(c.Dialup.SecondaryDNS));
    ui->edtPPPHostName->setText(Text(c.Dialup.HostName));
    ui->edtPPPDomainName->setText(Text(c.Dialup.DomainName));
}

// Tells the button's present state, not a stored answer; TNetCardsPage asks on its own Next
// whether to skip the second card.
bool TInetTypePage::DialupChosen() const { return ui->rbUsePPPDialup->isChecked(); }

void TInetTypePage::btnInetTypeBackClick() { PreviousPage(); }

void TInetTypePage::btnInetTypeNextClick() {
    // Only the chosen way is checked here, so half-filled boxes of another way do not hold the
    // user back.
    if (ui->rbUsePPPoEIP->isChecked() && !CheckPPPoE()) return;
    if (ui->rbUsePPPDialup->isChecked() && !CheckPPP()) return;
    // The addresses and names of the chosen type, once the page's own checks passed.
    tamrix::TAnswers answers;
    // A fresh TAnswers gets this page's fields only; the check must not depend on answers from
    // other pages.
    ReadAnswers(answers);
    if (const tamrix::TPageCheck refusal = tamrix::CheckInternetNames(answers.Config)) {
        ShowRefusal(*refusal);
        return;
    }
    NextPage();
}

// True when CheckPPPoEBoxes refuses nothing, otherwise whatever ShowRefusal returns; false keeps
// Next on this page.
bool TInetTypePage::CheckPPPoE() {
    const tamrix::TPageCheck refusal =
        tamrix::CheckPPPoEBoxes({BoxText(ui->edtPPPoEUsername), BoxText(ui->edtPPPoEPasswd1),
                                 BoxText(ui->edtPPPoEPasswd2), BoxText(ui->edtPPPoEPrimaryDNS)});
    return refusal ? ShowRefusal(*refusal) : true;
}

bool TInetTypePage::CheckPPP() {
    // The texts go in by position and are all strings, so a swapped pair would still compile. The
    // fourth is the device name here, but the primary DNS in CheckPPPoE.
    const tamrix::TPageCheck refusal =
        tamrix::CheckDialupBoxes({BoxText(ui->edtPPPUserName), BoxText(ui->edtPPPPassword),
                                  BoxText(ui->edtPPPPassConfirm), BoxText(ui->edtPPPDeviceName)});
    return refusal ? ShowRefusal(*refusal) : true;
}

// Finds the sheet by its object name, so the sheets may change order in the form but not their
// names. For "PPPIp" the loop compares each name and stops at the match; with no match the old
// sheet stays, without any message.
void TInetTypePage::ShowInternetPage(const QString& caption, bool internetCardUsed) {
    for (int i = 0; i < ui->PageIPAddr->count(); ++i) {
        if (ui->PageIPAddr->widget(i)->objectName() == caption) {
            ui->PageIPAddr->setCurrentIndex(i);
            break;
        }
    }
    // Sent whether or not a sheet was found; TNetCardsPage shows or hides its Internet card group
    // by this value.
    emit InternetCardUsed(internetCardUsed);
}

void TInetTypePage::rbUseDHCPClick() { ShowInternetPage(QStringLiteral("DhcpIp"), true); }
void TInetTypePage::rbUseStaticIPClick() { ShowInternetPage(QStringLiteral("StaticIp"), true); }
void TInetTypePage::rbUsePPPoEIPClick() { ShowInternetPage(QStringLiteral("PPPoEIp"), true); }
// A modem connection uses only the local network card.
void TInetTypePage::rbUsePPPDialupClick() { ShowInternetPage(QStringLiteral("PPPIp"), false); }

void TInetTypePage::cbNeedHostnameClick() { ui->edtDHCPHostName->setEnabled(ui->cbNeedHostname->isChecked()); }

// Disabling keeps the text in the box, so the timeout comes back unchanged when the tick is set
// again.
void TInetTypePage::cbPPPDialOnDemandClick() { ui->edtPPPTimeout->setEnabled(ui->cbPPPDialOnDemand->isChecked()); }

void TInetTypePage::cbPPPModemPortChange() {
    const int port = ui->cbPPPModemPort->currentIndex();
    // The index is -1 while nothing is selected, and no device name belongs to that.
    if (port < 0) return;
    ui->edtPPPDeviceName->setText(Text(tamrix::ModemDeviceName(port)));
}

// Runs on entering the box, when the address before it may already be typed. No value from
// StaticNetmaskFill leaves the box as it is; a filled one is selected, so typing replaces it.
void TInetTypePage::edtNetMaskEnter() {
    const std::optional<std::string> netmask =
        tamrix::StaticNetmaskFill(BoxText(ui->edtStaticIP), BoxText(ui->edtNetMask));
    if (!netmask) return;
    ui->edtNetMask->setText(Text(*netmask));
    ui->edtNetMask->selectAll();
}

void TInetTypePage::edtGatewayEnter() {
    // The suggestion draws on both address and netmask, so it sees a netmask that edtNetMaskEnter
    // filled in just before.
    const std::optional<std::string> gateway =
        tamrix::StaticGatewayFill(BoxText(ui->edtStaticIP), BoxText(ui->edtNetMask), BoxText(ui->edtGateway));
    if (!gateway) return;
    ui->edtGateway->setText(Text(*gateway));
    ui->edtGateway->selectAll();
}
