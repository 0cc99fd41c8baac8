// SPDX-License-Identifier: GPL-3.0-or-later
// The pages as one set of answers, and answers put back into the pages as
// if typed: from a settings file or from a disk this wizard made.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "config/pagechecks.h"
#include "mainform/tamrixmgr1_ui.h"
#include "pipeline/buildinput.h"
#include "qt/qttext.h"

namespace {

using tamrix::Text;

void SetCard(QComboBox* driver, QLineEdit* ioAddress, QLineEdit* irq, const tamrix::TCardAnswers& card) {
    driver->setEditText(Text(card.Driver));
    ioAddress->setText(Text(card.IOAddress));
    irq->setText(Text(card.IRQ));
}

}  // namespace

tamrix::TAnswers TfrmTamrixWizard::PagesAnswers() const {
    const tamrix::TBuildInput input = PagesInput();
    return tamrix::AnswersOfBuild(input.Config, input.Modules, FDhcpPoolSize);
}

void TfrmTamrixWizard::ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked,
                                   const std::vector<std::string>& packages) {
    const tamrix::TConfigAnswers& c = checked.Config;

    // The LAN boxes stay locked on the defaults unless the answers change them.
    const bool lanChanged = c.LocalIP != tamrix::kDefaultLocalIP || c.LocalNetmask != tamrix::kDefaultLocalNetmask;
    ui->cbLocalConfig->setChecked(lanChanged);
    ui->edtLocalIP->setText(Text(c.LocalIP));
    ui->edtLocalNetmask->setText(Text(c.LocalNetmask));
    UpdateLocalInfo();

    // The password itself never comes back, only its hash, which the page keeps until a new one is typed.
    FAdminAuth = c.AdminAuth;
    ui->edtRootPass1->clear();
    ui->edtRootPass2->clear();
    ui->lblAdminKept->setVisible(!FAdminAuth.empty());
    ui->edtSyslogServer->setText(Text(c.SyslogServer));

    switch (c.InetType) {
        case tamrix::TInetType::Dhcp: ui->rbUseDHCP->setChecked(true); break;
        case tamrix::TInetType::Static: ui->rbUseStaticIP->setChecked(true); break;
        case tamrix::TInetType::PPPoE: ui->rbUsePPPoEIP->setChecked(true); break;
        case tamrix::TInetType::Dialup: ui->rbUsePPPDialup->setChecked(true); break;
    }
    ui->cbNeedHostname->setChecked(c.Dhcp.NeedHostname);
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

    // The pool is worked out again from its size, for the LAN just shown.
    ui->edtDHCPPoolSize->setText(Text(typed.DhcpPoolSize));
    ui->cbDHCPServer->setChecked(c.DHCPServer);
    cbDHCPServerClick();

    // A dial-up disk has no Internet card; its boxes keep what the answers hold.
    SetCard(ui->cbCardType1, ui->edtCardAddr1, ui->edtCardIRQ1, checked.Modules.Card1);
    SetCard(ui->cbCardType2, ui->edtCardAddr2, ui->edtCardIRQ2,
            checked.Modules.Dialup ? typed.Card2 : checked.Modules.Card2);
    FCard1Index = checked.Card1Index;
    FCard2Index = checked.Card2Index;
    FPackages = packages;
    UpdateFloppySpace();
}
