// The files the disk build writes into the temporary folder: the router's
// configuration, the module list, the archive manifest and the package list.
// The form gathers what its pages hold; the units build the lines.
#include "tamrixmgr1.h"

#include <stdexcept>

#include "configfile.h"
#include "modulelist.h"
#include "netmods.h"
#include "qttext.h"
#include "savelist.h"
#include "textlines.h"
#include "ui_tamrixmgr1.h"

namespace {

using tamrix::Bytes;

// The three buttons are asked in turn and dial-up is what remains, so a form with none of them
// checked also counts as dial-up.
tamrix::TInetType InetType(const Ui::TfrmTamrixWizard& ui) {
    if (ui.rbUseDHCP->isChecked()) return tamrix::TInetType::Dhcp;
    if (ui.rbUseStaticIP->isChecked()) return tamrix::TInetType::Static;
    if (ui.rbUsePPPoEIP->isChecked()) return tamrix::TInetType::PPPoE;
    return tamrix::TInetType::Dialup;
}

// Reads the boxes of all four connection types, chosen or not, and leaves it to InetType to tell
// which group counts. Texts go over as typed, blanks included, in the user's code page.
// DhcpStartIP and DhcpEndIP are not on these boxes: WriteConfig adds them from the form's fields.
tamrix::TConfigAnswers ConfigAnswers(const Ui::TfrmTamrixWizard& ui) {
    tamrix::TConfigAnswers a;
    a.LocalIP = Bytes(ui.edtLocalIP->text());
    a.LocalNetmask = Bytes(ui.edtLocalNetmask->text());
    // Broadcast and network are read from labels, so they are whatever the form last showed there.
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

// Leaves Card1Depends and Card2Depends unset; both callers fill them in before they build any
// lines.
tamrix::TModuleAnswers ModuleAnswers(const Ui::TfrmTamrixWizard& ui) {
    tamrix::TModuleAnswers a;
    a.Card1 = {Bytes(ui.cbCardType1->currentText()), Bytes(ui.edtCardAddr1->text()), Bytes(ui.edtCardIRQ1->text())};
    a.Card2 = {Bytes(ui.cbCardType2->currentText()), Bytes(ui.edtCardAddr2->text()), Bytes(ui.edtCardIRQ2->text())};
    a.Dialup = ui.rbUsePPPDialup->isChecked();
    // PPP covers both connections that log in: dial-up gives Dialup and PPP true, PPPoE gives
    // Dialup false and PPP true, DHCP and static give both false.
    a.PPP = a.Dialup || ui.rbUsePPPoEIP->isChecked();
    return a;
}

// A box the module list filled keeps the value that went into the file.
void ShowFilled(QLineEdit* box, const std::string& before, const std::string& after) {
    // An unchanged box is left alone, because setText would drop its undo history and move the
    // cursor.
    if (after != before) box->setText(tamrix::Text(after));
}

// With no ModuleConf loaded a card simply has no dependencies.
std::string DependsOf(std::int32_t index) { return ModuleConf ? ModuleConf->DependsOf(index) : std::string(); }

}  // namespace

// Never returns false: a failed save throws with the error's text. WriteModuleList and
// WriteManifest turn that into false for BuildDisk's own warning, while from WriteConfig and
// WritePackages it passes on to the caller.
bool TfrmTamrixWizard::SaveList(const std::string& fileName, const std::vector<std::string>& lines) {
    std::uint32_t error = 0;
    if (!tamrix::SaveLines(fileName, lines, error)) throw std::runtime_error(tamrix::SaveErrorText(fileName, error));
    return true;
}

bool TfrmTamrixWizard::WriteConfig() {
    tamrix::TConfigAnswers answers = ConfigAnswers(*ui);
    answers.DhcpStartIP = FDhcpStartIP;
    answers.DhcpEndIP = FDhcpEndIP;
    // BuildDisk looks at FNeedPPP after this call to decide whether the package list is written
    // and copied, so WriteConfig has to run before that stage. The flag is only ever raised here,
    // not lowered.
    if (tamrix::NeedsPPP(answers.InetType)) FNeedPPP = true;
    return SaveList(FTempDir + "tamrix.cfg", tamrix::ConfigLines(answers));
}

// Has to run before WriteManifest, which uses the dependencies stored here and reads the card
// boxes again after they have been filled.
bool TfrmTamrixWizard::WriteModuleList() {
    const std::vector<std::string> required = tamrix::LoadLines(FAppDir + "data\\reqmods.txt");
    tamrix::TModuleAnswers answers = ModuleAnswers(*ui);
    FCard1Depends = DependsOf(FCard1Index);
    // Without a second card its dependency stays as an earlier build left it.
    if (!answers.Dialup) FCard2Depends = DependsOf(FCard2Index);
    answers.Card1Depends = FCard1Depends;
    answers.Card2Depends = FCard2Depends;

    // ModuleListLines may fill in card values in the answers it is given, so a copy is kept to
    // tell those from what the user typed. If an IRQ box was empty and the answer comes back as 5,
    // the two differ and the box then shows 5.
    const tamrix::TModuleAnswers typed = answers;
    const std::vector<std::string> lines = tamrix::ModuleListLines(required, answers);
    // The boxes are updated before the file is saved, so they show the filled values even when the
    // save fails.
    ShowFilled(ui->edtCardAddr1, typed.Card1.IOAddress, answers.Card1.IOAddress);
    ShowFilled(ui->edtCardAddr2, typed.Card2.IOAddress, answers.Card2.IOAddress);
    ShowFilled(ui->edtCardIRQ1, typed.Card1.IRQ, answers.Card1.IRQ);
    ShowFilled(ui->edtCardIRQ2, typed.Card2.IRQ, answers.Card2.IRQ);

    try {
        return SaveList(FTempDir + "modules", lines);
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the dependencies from the fields instead of looking them up again, so the manifest agrees
// with the module list just written.
bool TfrmTamrixWizard::WriteManifest() {
    const std::vector<std::string> base = tamrix::LoadLines(FAppDir + "data\\modules.inf");
    tamrix::TModuleAnswers answers = ModuleAnswers(*ui);
    answers.Card1Depends = FCard1Depends;
    answers.Card2Depends = FCard2Depends;
    const std::vector<std::string> lines = tamrix::ManifestLines(base, answers, FTempDir);
    try {
        // PackArchive opens the manifest under this same name in the temporary folder; change both
        // together.
        return SaveList(FTempDir + "TamrixModules.inf", lines);
    } catch (const std::exception&) {
        return false;
    }
}

// Called only when FNeedPPP is set, the same condition under which BuildDisk copies the file to
// the floppy.
bool TfrmTamrixWizard::WritePackages() { return SaveList(FTempDir + "packages", FPackages); }
