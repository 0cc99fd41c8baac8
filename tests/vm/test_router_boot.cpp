// SPDX-License-Identifier: GPL-3.0-or-later
// The router's own view of a disk: the wizard walked through its pages and
// "Create Disk" pressed, then the floppy booted in a virtual PC whose BusyBox
// mounts it, unpacks the driver archive, sources the configuration and checks
// the admin password. What the router's shell reads must be exactly what the
// user typed, after the wizard's own trimming and lower-casing, whatever
// blanks, quotes or shell syntax the user typed.
#include <stdlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "qt/wizard_window.h"
#include "router_vm.h"
#include "text/textlines.h"

namespace tamrix::test {
namespace {

using Values = std::map<std::string, std::optional<std::string>>;

// The archive entries a manifest asks for, as tar lists them.
std::vector<std::string> ManifestEntries(const std::string& manifestPath) {
    // A destination holds for each filename line after it until the next destination line. The two
    // are joined with no slash added: "destination=lib/modules/" and then "filename=e100.o" give
    // "lib/modules/e100.o". The 12 and 9 are the lengths of the two prefixes, and a prefix counts
    // only at the very start of a line.
    std::vector<std::string> entries;
    std::string destination;
    for (const std::string& line : LoadLines(manifestPath)) {
        if (line.rfind("destination=", 0) == 0) destination = line.substr(12);
        if (line.rfind("filename=", 0) == 0) entries.push_back(destination + line.substr(9));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// The brackets make blanks at either end visible in a failure, and keep an empty value, "[]",
// apart from a variable that was not set at all.
std::string Shown(const std::optional<std::string>& value) { return value ? "[" + *value + "]" : "(unset)"; }

// Each test fills in the wizard's pages in order, calls CreateDisk, and hands BootAndCompare the
// variables it expects. The window helpers come from WizardWindow; this class adds the password
// that the boot needs again later.
class RouterBootTest : public ScratchTest, protected WizardWindow {
protected:
    // The scratch folder comes first because the floppy image lies in it. The run folder is noted
    // once the form is open, since BootAndCompare reads the driver manifest from there.
    void SetUp() override {
        UseScratch("vm_");
        OpenForm(scratch + "floppy.img");
        temp = RunFolder();
    }
    void TearDown() override { CloseForm(); }

    // The text as the user's keyboard gives it, in the locale's encoding.
    void Type(const char* name, const std::string& text) {
        WizardWindow::Type(name, QString::fromLocal8Bit(text.c_str()));
    }
    // Fills both password boxes alike and leaves the page. The text is kept untrimmed, because the
    // booted router is given the same password to check.
    void AdminPassword(const std::string& password) {
        adminPassword = password;
        Type("edtRootPass1", password);
        Type("edtRootPass2", password);
        Next("btnStep2Next", 3);
    }
    // A message box left over from an earlier page fails here with its own text, before it could
    // be mistaken for the result of the build. The ASSERTs return from this method only, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to keep from booting a disk that was not made.
    void CreateDisk() {
        ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].Text.toStdString();
        Find<QPushButton>("btnCreateDisk1")->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        ASSERT_EQ(boxes.boxes[0].Text, "Tamrix boot disk successfully created.");
    }

    // Boots the floppy and compares the router's view with what was typed.
    void BootAndCompare(const Values& expected) {
        // Only the variables named in the expected map are asked for and compared, so a test says
        // nothing about those it leaves out. An expected nullopt means the variable must be unset,
        // which is not the same as empty.
        std::vector<std::string> keys;
        for (const auto& [key, value] : expected) keys.push_back(key);
        const RouterBoot boot = BootRouter(floppy, keys, adminPassword, scratch);
        std::printf("router boot: %.1f s\n", boot.Seconds);
        // Without a verdict the remaining results mean nothing, so the test stops here; the later
        // checks mostly carry on, to show every difference from one boot.
        ASSERT_TRUE(boot.Finished) << "no verdict from the init script:\n" << boot.Console;
        EXPECT_EQ(boot.Verdict, "auth-ok") << boot.Console;

        EXPECT_EQ(boot.TarStatus, 0) << boot.TarErrors;
        // Both lists are sorted, so the order inside the archive does not matter, but a missing,
        // extra or repeated entry still fails.
        std::vector<std::string> entries = boot.Entries;
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(entries, ManifestEntries(temp + "TamrixModules.inf"));

        EXPECT_EQ(boot.SourceStatus, 0) << boot.SourceOutput;
        // Sourcing must also be silent: a badly quoted value could run as a command and print
        // something while the last status is still 0.
        EXPECT_EQ(boot.SourceOutput, "");
        for (const auto& [key, value] : expected) {
            // A variable the router never reported is a failure of its own, distinct from one
            // reported as unset.
            const auto seen = boot.Values.find(key);
            ASSERT_NE(seen, boot.Values.end()) << key << " was not printed:\n" << boot.Console;
            EXPECT_EQ(seen->second, value)
                << key << ": the router read " << Shown(seen->second) << ", the wizard was given " << Shown(value);
        }
    }

    std::string adminPassword;
};

// Covers blanks around typed text: " LogHost " and " Joe@ISP " must arrive trimmed, while the
// password " Pass word " keeps its blanks.
TEST_F(RouterBootTest, PPPoERouterWithTwoCards) {
    Next("btnMainNext", 1);
    Find<QCheckBox>("cbLocalConfig")->click();
    Type("edtLocalIP", "10.0.5.1");
    Type("edtLocalNetmask", "255.255.255.0");
    FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    Next("btnLocalConfigNext", 2);
    AdminPassword(" Pass word ");
    Type("edtSyslogServer", " LogHost ");
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUsePPPoEIP")->click();
    Type("edtPPPoEUsername", " Joe@ISP ");
    Type("edtPPPoEPasswd1", "pw");
    Type("edtPPPoEPasswd2", "pw");
    Type("edtPPPoEPrimaryDNS", "192.0.2.53");
    Next("btnInetTypeNext", 5);
    Find<QCheckBox>("cbDHCPServer")->click();
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("ne2k-pci");
    Find<QComboBox>("cbCardType2")->setEditText(" E100 ");
    Next("btnStep6Next", 7);
    ASSERT_NO_FATAL_FAILURE(CreateDisk());

    // The DHCP range is not typed in this test, so its expected ends are read from the form
    // itself.
    TfrmTamrixWizardTestAccess fields(*form);
    BootAndCompare({{"USE_DNS_CACHE", "YES"},
                    {"LOCAL_IPADDR", "10.0.5.1"},
                    {"LOCAL_NETMASK", "255.255.255.0"},
                    {"LOCAL_BROADCAST", "10.0.5.255"},
                    {"LOCAL_NETWORK", "10.0.5.0"},
                    {"ADMIN_AUTH", CryptHash(" Pass word ")},
                    {"LOGGING_HOST", "LogHost"},
                    {"INETTYPE", "PPPOE"},
                    {"PPPOE_USERNAME", "Joe@ISP"},
                    {"PPPOE_PASSWORD", "pw"},
                    {"PPPOE_IDLE", "NO"},
                    {"DNS1", "192.0.2.53"},
                    {"DNS2", ""},
                    {"DOMAINNAME", "localdomain"},
                    {"HOSTNAME", "tamrix"},
                    {"DHCPSERVER", "YES"},
                    {"DHCPD_START_IP", fields.DhcpStartIP()},
                    {"DHCPD_END_IP", fields.DhcpEndIP()},
                    {"DHCPHOSTNAME", std::nullopt}});
}

// What users type that a shell reads its own way: blanks, both quotes, a
// command substitution, backticks, a variable, ";" and "&", a trailing
// backslash. The router must read each value exactly as the wizard wrote it.
// The boxes of names and addresses take only those (the page refuses the
// rest), so the shell text goes into every other box.
TEST_F(RouterBootTest, DialupRouterWithShellTextInEveryBox) {
    Next("btnMainNext", 1);
    Next("btnLocalConfigNext", 2);
    // In C++ escapes this ends in a blank and a single backslash, the character that would swallow
    // a closing double quote.
    AdminPassword(" it's \"my\" $(secret); `x` \\");
    Type("edtSyslogServer", " Log-Host.Example ");
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUsePPPDialup")->click();
    Type("edtPPPUserName", " dialer; reboot -f ");
    Type("edtPPPPassword", "pa ss'w\"d\\");
    Type("edtPPPPassConfirm", "pa ss'w\"d\\");
    Type("edtPPPPhoneNum", "555 0100 $(id) & 9");
    QComboBox* port = Find<QComboBox>("cbPPPModemPort");
    port->setCurrentIndex(1);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand as a real choice would send it.
    emit port->activated(1);
    Type("edtModemInitStr", "AT&F0 'E1' \\");
    Type("edtPPPPrimaryDNS", "192.0.2.53");
    Type("edtPPPSecondaryDNS", " 192.0.2.54 ");
    Type("edtPPPDomainName", "ISP.Example");
    Type("edtPPPHostName", " Dial-Up ");
    Next("btnInetTypeNext", 5);
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("3c509");
    Type("edtCardAddr1", "300");
    Type("edtCardIRQ1", "10");
    Next("btnStep6Next", 7);
    ASSERT_NO_FATAL_FAILURE(CreateDisk());

    // Domain and host name come back in lower case, but the logging host keeps its capitals. The
    // user name loses its outer blanks and keeps the "; reboot -f" as plain text. The second entry
    // of the port list stands for /dev/ttyS1.
    BootAndCompare({{"USE_DNS_CACHE", "YES"},
                    {"LOCAL_IPADDR", "192.168.0.1"},
                    {"ADMIN_AUTH", CryptHash(" it's \"my\" $(secret); `x` \\")},
                    {"LOGGING_HOST", "Log-Host.Example"},
                    {"INETTYPE", "PPP"},
                    {"PPP_USERNAME", "dialer; reboot -f"},
                    {"PPP_PASSWORD", "pa ss'w\"d\\"},
                    {"PPP_PHONENUM", "555 0100 $(id) & 9"},
                    {"PPP_MODEMTTY", "/dev/ttyS1"},
                    {"PPP_INITSTR", "AT&F0 'E1' \\"},
                    {"PPP_LOCALREMOTE", "192.168.0.2"},
                    {"DNS1", "192.0.2.53"},
                    {"DNS2", "192.0.2.54"},
                    {"DOMAINNAME", "isp.example"},
                    {"HOSTNAME", "dial-up"},
                    {"PPP_CONFIG_OTF", "YES"},
                    {"DHCPSERVER", "NO"}});
}

// The syslog box stays empty here, so LOGGING_HOST must be unset on the router rather than blank.
TEST_F(RouterBootTest, StaticRouterWithItsNamesAndAddresses) {
    Next("btnMainNext", 1);
    Next("btnLocalConfigNext", 2);
    AdminPassword("secret");
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUseStaticIP")->click();
    Type("edtStaticIP", " 10.1.2.3 ");
    Type("edtNetMask", "255.255.255.0");
    Type("edtStaticPrimaryDNS", "192.0.2.53");
    Type("edtStaticSecondaryDNS", "192.0.2.54");
    Type("edtStaticDomainName", " Corp.Example ");
    Type("edtStaticHostname", " Gate ");
    Type("edtGateway", "10.1.2.1");
    Next("btnInetTypeNext", 5);
    Find<QCheckBox>("cbDHCPServer")->click();
    Next("btnStep5Next", 6);
    // Both cards name the same driver, so the comparison with the manifest also covers a driver
    // that is asked for twice.
    Find<QComboBox>("cbCardType1")->setEditText("ne2k-pci");
    Find<QComboBox>("cbCardType2")->setEditText("ne2k-pci");
    Next("btnStep6Next", 7);
    ASSERT_NO_FATAL_FAILURE(CreateDisk());

    TfrmTamrixWizardTestAccess fields(*form);
    BootAndCompare({{"ADMIN_AUTH", CryptHash("secret")},
                    {"INETTYPE", "ETHERNET_STATIC"},
                    {"IPADDR", "10.1.2.3"},
                    {"NETMASK", "255.255.255.0"},
                    {"DNS1", "192.0.2.53"},
                    {"DNS2", "192.0.2.54"},
                    {"DOMAINNAME", "corp.example"},
                    {"HOSTNAME", "gate"},
                    {"GATEWAY", "10.1.2.1"},
                    {"DHCPSERVER", "YES"},
                    {"DHCPD_START_IP", fields.DhcpStartIP()},
                    {"DHCPD_END_IP", fields.DhcpEndIP()},
                    {"LOGGING_HOST", std::nullopt}});
}

}  // namespace
}  // namespace tamrix::test
