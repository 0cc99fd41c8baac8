// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk build is given: the answers as the pages hold them, the
// chosen drivers with their dependencies, and the working folders.
#include "mainform/tamrixmgr1.h"

#include "catalogue/netmods.h"
#include "config/configfile.h"
#include "config/modulelist.h"
#include "mainform/tamrixmgr1_ui.h"
#include "pipeline/buildpipeline.h"
#include "qt/qttext.h"

namespace {

using tamrix::Bytes;

tamrix::TInetType InetType(const TfrmTamrixWizardUi& ui) {
    if (ui.rbUseDHCP->isChecked()) return tamrix::TInetType::Dhcp;
    if (ui.rbUseStaticIP->isChecked()) return tamrix::TInetType::Static;
    if (ui.rbUsePPPoEIP->isChecked()) return tamrix::TInetType::PPPoE;
    return tamrix::TInetType::Dialup;
}

tamrix::TConfigAnswers ConfigAnswers(const TfrmTamrixWizardUi& ui) {
    tamrix::TConfigAnswers a;
    a.LocalIP = Bytes(ui.edtLocalIP->text());
    a.LocalNetmask = Bytes(ui.edtLocalNetmask->text());
    a.LocalBroadcast = Bytes(ui.lblLocalBroadcast->text());
    a.LocalNetwork = Bytes(ui.lblLocalNetwork->text());
    a.AdminPassword = Bytes(ui.edtRootPass1->text());
    a.SyslogServer = Bytes(ui.edtSyslogServer->text());
    a.InetType = InetType(ui);

    a.Dhcp.NeedHostname = ui.cbNeedHostname->isChecked();
    a.Dhcp.HostName = Bytes(ui.edtDHCPHostName->text());

    a.Static.IPAddress = Bytes(ui.edtStaticIP->text());
    a.Static.NetMask = Bytes(ui.edtNetMask->text());
    a.Static.PrimaryDNS = Bytes(ui.edtStaticPrimaryDNS->text());
    a.Static.SecondaryDNS = Bytes(ui.edtStaticSecondaryDNS->text());
    a.Static.DomainName = Bytes(ui.edtStaticDomainName->text());
    a.Static.HostName = Bytes(ui.edtStaticHostname->text());
    a.Static.Gateway = Bytes(ui.edtGateway->text());

    a.PPPoE.UserName = Bytes(ui.edtPPPoEUsername->text());
    a.PPPoE.Password = Bytes(ui.edtPPPoEPasswd1->text());
    a.PPPoE.PrimaryDNS = Bytes(ui.edtPPPoEPrimaryDNS->text());
    a.PPPoE.SecondaryDNS = Bytes(ui.edtPPPoESecondaryDNS->text());
    a.PPPoE.DomainName = Bytes(ui.edtPPPoEDomainName->text());
    a.PPPoE.HostName = Bytes(ui.edtPPPoEHostname->text());

    a.Dialup.UserName = Bytes(ui.edtPPPUserName->text());
    a.Dialup.Password = Bytes(ui.edtPPPPassword->text());
    a.Dialup.PhoneNumber = Bytes(ui.edtPPPPhoneNum->text());
    a.Dialup.DeviceName = Bytes(ui.edtPPPDeviceName->text());
    a.Dialup.InitString = Bytes(ui.edtModemInitStr->text());
    a.Dialup.DialOnDemand = ui.cbPPPDialOnDemand->isChecked();
    a.Dialup.Timeout = Bytes(ui.edtPPPTimeout->text());
    a.Dialup.PrimaryDNS = Bytes(ui.edtPPPPrimaryDNS->text());
    a.Dialup.SecondaryDNS = Bytes(ui.edtPPPSecondaryDNS->text());
    a.Dialup.DomainName = Bytes(ui.edtPPPDomainName->text());
    a.Dialup.HostName = Bytes(ui.edtPPPHostName->text());

    a.DHCPServer = ui.cbDHCPServer->isChecked();
    return a;
}

tamrix::TModuleAnswers ModuleAnswers(const TfrmTamrixWizardUi& ui) {
    tamrix::TModuleAnswers a;
    a.Card1 = {Bytes(ui.cbCardType1->currentText()), Bytes(ui.edtCardAddr1->text()), Bytes(ui.edtCardIRQ1->text())};
    a.Card2 = {Bytes(ui.cbCardType2->currentText()), Bytes(ui.edtCardAddr2->text()), Bytes(ui.edtCardIRQ2->text())};
    a.Dialup = ui.rbUsePPPDialup->isChecked();
    a.PPP = a.Dialup || ui.rbUsePPPoEIP->isChecked();
    return a;
}

std::string DependsOf(std::int32_t index) { return ModuleConf ? ModuleConf->DependsOf(index) : std::string(); }

}  // namespace

tamrix::TBuildInput TfrmTamrixWizard::PagesInput() const {
    tamrix::TBuildInput input;
    input.Config = ConfigAnswers(*ui);
    // Empty password boxes keep the hash of loaded settings or an opened disk.
    if (input.Config.AdminPassword.empty()) input.Config.AdminAuth = FAdminAuth;
    input.Config.DhcpStartIP = FDhcpStartIP;
    input.Config.DhcpEndIP = FDhcpEndIP;
    input.Modules = ModuleAnswers(*ui);
    input.Card1Index = FCard1Index;
    input.Card2Index = FCard2Index;
    input.Packages = FPackages;
    input.AppDir = FAppDir;
    input.TempDir = FTempDir;
    input.Drive = FDriveA;
    return input;
}

tamrix::TBuildInput TfrmTamrixWizard::BuildInput() {
    tamrix::TBuildInput input = PagesInput();
    FCard1Depends = DependsOf(FCard1Index);
    // Without a second card its dependency stays as an earlier build left it.
    if (!input.Modules.Dialup) FCard2Depends = DependsOf(FCard2Index);
    input.Modules.Card1Depends = FCard1Depends;
    input.Modules.Card2Depends = FCard2Depends;
    return input;
}
