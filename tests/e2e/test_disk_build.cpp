// SPDX-License-Identifier: GPL-3.0-or-later
// A whole build on the system's own platform: the real form walked through
// its pages, "Create Disk" pressed, and the virtual floppy read back with
// mtools, gzip and GNU tar; the administration hash checked against crypt(3).
#include <stdlib.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "qt/wizard_window.h"
#include "runshell.h"
#include "text/textlines.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The archive entries a manifest asks for: destination and filename of
// every section, without a folder's closing slash.
Lines ManifestEntries(const std::string& manifestPath) {
    // A destination holds for each filename line after it until the next one replaces it:
    // "destination=lib/modules/" and then "filename=mii.o" give "lib/modules/mii.o". The 12 and 9
    // below are the lengths of the two keys with their "=".
    Lines entries;
    std::string destination;
    for (const std::string& line : LoadLines(manifestPath)) {
        if (line.rfind("destination=", 0) == 0) destination = line.substr(12);
        if (line.rfind("filename=", 0) == 0) {
            std::string entry = destination + line.substr(9);
            if (!entry.empty() && entry.back() == '/') entry.pop_back();
            entries.push_back(entry);
        }
    }
    // Sorted because the comparison with tar's list is about content, not order. Duplicates are
    // kept, so an entry packed twice shows as a difference.
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Each test gets a form of its own that writes to floppy.img in a scratch folder. A test walks the
// pages, calls CreateDisk and then CheckFloppy, which compares the image with the files the run
// left in temp, so the checks belong before TearDown closes the form.
class DiskBuildTest : public ScratchTest, protected WizardWindow {
protected:
    DiskBuildTest() : WizardWindow(ProgramFile()) {}
    void SetUp() override {
        UseScratch("e2e_");
        OpenForm(scratch + "floppy.img");
        // The form keeps its files in its own folder inside TEMP.
        temp = RunFolder();
    }
    void TearDown() override { CloseForm(); }

    QLineEdit* Box(const char* name) { return Find<QLineEdit>(name); }
    // Presses "Create Disk"; the run must end in its one success message.
    void CreateDisk() {
        Find<QPushButton>("btnCreateDisk1")->click();
        // The message is looked for as soon as click() returns, so the build must be over by then.
        // Exactly one box is allowed, which means the list has to be empty before the button is
        // pressed. A failed ASSERT leaves only this method; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        ASSERT_EQ(boxes.boxes[0].Text, "Tamrix boot disk successfully created.");
    }

    std::string Mtools(const std::string& tool) { return test::Mtools(tool, floppy); }
    std::string FloppyFile(const std::string& path) {
        // "::" is how mtools names the root of the image. Error output is joined to the text so
        // that a failure shows what mtype said.
        const auto [status, text] = RunShell(Mtools("mtype") + " ::" + path + " 2>&1");
        EXPECT_EQ(status, 0) << path << ": " << text;
        return text;
    }

    // What both connections check on the floppy: the image's volume, the
    // archive against the manifest and the module list, and the hash.
    void CheckFloppy(const Lines& expectedConfig, bool packages) {
        // With -n fsck.fat only checks and leaves the image unchanged for the reads that follow.
        const auto [fsckStatus, fsckText] = RunShell("fsck.fat -n " + Quote(floppy) + " 2>&1");
        EXPECT_EQ(fsckStatus, 0) << fsckText;

        EXPECT_EQ(SplitLines(FloppyFile("/config/tamrix.cfg")), expectedConfig);
        const std::string config = FloppyFile("/config/tamrix.cfg");
        // The raw text is checked as well as the split lines, to pin the line ends themselves: no
        // carriage return, and a newline after the last line.
        EXPECT_EQ(config.find('\r'), std::string::npos);
        EXPECT_EQ(config.back(), '\n');

        const auto [dirStatus, listing] = RunShell(Mtools("mdir") + " -b ::/ 2>&1");
        EXPECT_EQ(dirStatus, 0) << listing;
        // Holds in both directions: the packages file must be there when packages is true and must
        // be absent when it is false.
        EXPECT_EQ(listing.find("packages") != std::string::npos, packages) << listing;
        if (packages) {
            // The file is expected to exist with nothing in it; FloppyFile also checks that mtype
            // could read it.
            EXPECT_EQ(FloppyFile("/packages"), "");
        }

        const std::string archive = scratch + "modules.tgz";
        const auto [copyStatus, copyText] = RunShell(Mtools("mcopy") + " ::/modules.tgz " + Quote(archive) + " 2>&1");
        // An ASSERT, because the checks below have nothing to work on without the copied archive.
        ASSERT_EQ(copyStatus, 0) << copyText;
        const auto [gzipStatus, gzipText] = RunShell("gzip -t " + Quote(archive) + " 2>&1");
        EXPECT_EQ(gzipStatus, 0) << gzipText;

        const auto [tarStatus, tarList] = RunShell("tar -tzf " + Quote(archive) + " 2>&1");
        ASSERT_EQ(tarStatus, 0) << tarList;
        Lines listed;
        for (std::string entry : SplitLines(tarList)) {
            // tar lists a folder with a closing slash, which ManifestEntries cuts off on its side
            // too.
            if (!entry.empty() && entry.back() == '/') entry.pop_back();
            listed.push_back(entry);
        }
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, ManifestEntries(temp + "TamrixModules.inf"));

        // -O sends the file's content to standard output, to be compared byte for byte with the
        // module list in temp. A warning from tar would land in the same text and fail the
        // comparison.
        const auto [moduleStatus, moduleList] = RunShell("tar -xzOf " + Quote(archive) + " etc/modules 2>&1");
        EXPECT_EQ(moduleStatus, 0);
        std::ifstream written(temp + "modules", std::ios::binary);
        std::stringstream bytes;
        bytes << written.rdbuf();
        EXPECT_EQ(moduleList, bytes.str());
    }
};

TEST_F(DiskBuildTest, PPPoERouterWithTwoDifferentCards) {
    Next("btnMainNext", 1);
    Find<QCheckBox>("cbLocalConfig")->click();
    Type("edtLocalIP", "10.0.5.1");
    Type("edtLocalNetmask", "255.255.255.0");
    FocusBox(Find<QPushButton>("btnLocalConfigNext"));
    Next("btnLocalConfigNext", 2);
    // The spaces belong to the password: the hash expected below is made from " Pass word " in
    // full, whereas the spaces around " LogHost " and " Joe@ISP " must be gone from the
    // configuration, with the capitals kept.
    Type("edtRootPass1", " Pass word ");
    Type("edtRootPass2", " Pass word ");
    Next("btnStep2Next", 3);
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
    // The text after << is evaluated only when the check fails, so boxes[0] is read only when
    // there is a box.
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].Text.toStdString();

    ASSERT_NO_FATAL_FAILURE(CreateDisk());

    TfrmTamrixWizardTestAccess fields(*form);
    CheckFloppy({"USE_DNS_CACHE=YES", "LOCAL_IPADDR=10.0.5.1", "LOCAL_NETMASK=255.255.255.0",
                 "LOCAL_BROADCAST=10.0.5.255", "LOCAL_NETWORK=10.0.5.0", "ADMIN_AUTH=" + CryptHash(" Pass word "),
                 "LOGGING_HOST=LogHost", "INETTYPE=PPPOE", "PPPOE_USERNAME=Joe@ISP", "PPPOE_PASSWORD=pw",
                 "PPPOE_IDLE=NO", "DNS1=192.0.2.53", "DNS2=", "DOMAINNAME=localdomain", "HOSTNAME=tamrix",
                 "DHCPSERVER=YES", "DHCPD_START_IP=" + fields.DhcpStartIP(), "DHCPD_END_IP=" + fields.DhcpEndIP()},
                true);
    // The expected lines above take the pool's start from the form itself, so this pins it to a
    // fixed address.
    EXPECT_EQ(fields.DhcpStartIP(), "10.0.5.65");

    const Lines modules = LoadLines(temp + "modules");
    const Lines tail(modules.end() - 8, modules.end());
    // 8390 and mii have to come before ne2k-pci and e100, the drivers that use them. The name
    // typed as " E100 " ends up trimmed and in small letters.
    EXPECT_EQ(tail, (Lines{"slhc", "ppp_generic", "ppp_synctty", "ppp_async", "8390", "mii", "ne2k-pci", "e100"}));
    const Lines entries = ManifestEntries(temp + "TamrixModules.inf");
    // A count of exactly one also catches a shared module that was listed twice.
    for (const char* entry : {"lib/modules/ne2k-pci.o", "lib/modules/8390.o", "lib/modules/e100.o", "lib/modules/mii.o",
                              "lib/modules/ppp_async.o", "etc/modules"})
        EXPECT_TRUE(std::count(entries.begin(), entries.end(), entry) == 1) << entry;
}

TEST_F(DiskBuildTest, DialupRouter) {
    Next("btnMainNext", 1);
    Next("btnLocalConfigNext", 2);
    Type("edtRootPass1", "secret");
    Type("edtRootPass2", "secret");
    Next("btnStep2Next", 3);
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUsePPPDialup")->click();
    Type("edtPPPUserName", "dialer");
    Type("edtPPPPhoneNum", "555 0100");
    Type("edtPPPPassword", "Pw");
    Type("edtPPPPassConfirm", "Pw");
    QComboBox* port = Find<QComboBox>("cbPPPModemPort");
    port->setCurrentIndex(1);
    // Qt sends activated only when a user picks an item, not for setCurrentIndex, so it is emitted
    // by hand to run whatever the form has connected to it. Index 1 is expected as /dev/ttyS1 in
    // the configuration.
    emit port->activated(1);
    Type("edtPPPPrimaryDNS", "192.0.2.53");
    Type("edtPPPHostName", " Dialer ");
    Next("btnInetTypeNext", 5);
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("3c509");
    // The address is typed without a prefix and read as hexadecimal: 300 becomes io=0x300 in the
    // module line, while the IRQ 10 stays as typed.
    Type("edtCardAddr1", "300");
    Type("edtCardIRQ1", "10");
    Next("btnStep6Next", 7);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].Text.toStdString();

    ASSERT_NO_FATAL_FAILURE(CreateDisk());

    // The local page was left at its defaults, hence the 192.168.0.x lines. The phone number is
    // expected in single quotes because of its space, and " Dialer " becomes the host name
    // "dialer".
    CheckFloppy({"USE_DNS_CACHE=YES",
                 "LOCAL_IPADDR=192.168.0.1",
                 "LOCAL_NETMASK=255.255.255.0",
                 "LOCAL_BROADCAST=192.168.0.255",
                 "LOCAL_NETWORK=192.168.0.0",
                 "ADMIN_AUTH=" + CryptHash("secret"),
                 "INETTYPE=PPP",
                 "PPP_USERNAME=dialer",
                 "PPP_PASSWORD=Pw",
                 "PPP_PHONENUM='555 0100'",
                 "PPP_PORTSPEED=115200",
                 "PPP_ISP=ISP",
                 "PPP_MODEMTTY=/dev/ttyS1",
                 "PPP_INITSTR='ATZ'",
                 "PPP_CHATLOGIN=NO",
                 "PPP_STATICIP=NO",
                 "PPP_LOCALREMOTE=192.168.0.2",
                 "PPP_DEMANDDIAL=600",
                 "IF_INET=ppp0",
                 "IF_LOCAL=eth0",
                 "DNS1=192.0.2.53",
                 "DNS2=",
                 "DOMAINNAME=localdomain",
                 "HOSTNAME=dialer",
                 "PPP_CONFIG_OTF=YES",
                 "DHCPSERVER=NO"},
                true);

    const Lines modules = LoadLines(temp + "modules");
    // One line longer than the PPPoE tail: dial-up adds four compression modules after ppp_async,
    // and the single card takes one line with its settings.
    const Lines tail(modules.end() - 9, modules.end());
    EXPECT_EQ(tail, (Lines{"slhc", "ppp_generic", "ppp_synctty", "ppp_async", "ppp_deflate", "bsd_comp", "zlib_deflate",
                           "zlib_inflate", "3c509 io=0x300 irq=10"}));
}

// Both Ethernet connections in one sitting: a static router, then Back and a
// DHCP-assigned one, each with one driver on both cards.
TEST_F(DiskBuildTest, StaticThenDhcpRouterWithOneDriverOnBothCards) {
    Next("btnMainNext", 1);
    Next("btnLocalConfigNext", 2);
    Type("edtRootPass1", "secret");
    Type("edtRootPass2", "secret");
    Next("btnStep2Next", 3);
    Next("btnLoggingNext", 4);
    Find<QRadioButton>("rbUseStaticIP")->click();
    Type("edtStaticIP", " 10.1.2.3 ");
    Type("edtNetMask", "255.255.255.0");
    Type("edtStaticPrimaryDNS", "192.0.2.53");
    // An empty second server still leaves a "DNS2=" line in the configuration.
    Type("edtStaticSecondaryDNS", "");
    Type("edtStaticDomainName", "Corp.Example");
    Type("edtStaticHostname", " Gate ");
    Type("edtGateway", "10.1.2.1");
    Next("btnInetTypeNext", 5);
    Find<QCheckBox>("cbDHCPServer")->click();
    Next("btnStep5Next", 6);
    Find<QComboBox>("cbCardType1")->setEditText("ne2k-pci");
    Find<QComboBox>("cbCardType2")->setEditText("ne2k-pci");
    Type("edtCardIRQ2", "11");
    Next("btnStep6Next", 7);
    ASSERT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].Text.toStdString();

    ASSERT_NO_FATAL_FAILURE(CreateDisk());
    TfrmTamrixWizardTestAccess fields(*form);
    // head and pool are the lines both builds share, since the local, password and DHCP server
    // pages are filled in only once; just the Internet lines between them differ.
    const Lines head = {"USE_DNS_CACHE=YES",           "LOCAL_IPADDR=192.168.0.1",
                        "LOCAL_NETMASK=255.255.255.0", "LOCAL_BROADCAST=192.168.0.255",
                        "LOCAL_NETWORK=192.168.0.0",   "ADMIN_AUTH=" + CryptHash("secret")};
    const Lines pool = {"DHCPSERVER=YES", "DHCPD_START_IP=" + fields.DhcpStartIP(),
                        "DHCPD_END_IP=" + fields.DhcpEndIP()};
    Lines expected = head;
    for (const char* line : {"INETTYPE=ETHERNET_STATIC", "IPADDR=10.1.2.3", "NETMASK=255.255.255.0", "DNS1=192.0.2.53",
                             "DNS2=", "DOMAINNAME=corp.example", "HOSTNAME=gate", "GATEWAY=10.1.2.1"})
        expected.push_back(line);
    expected.insert(expected.end(), pool.begin(), pool.end());
    // Neither Ethernet connection puts the packages file on the floppy, unlike the two PPP ones.
    CheckFloppy(expected, false);
    // One driver for two cards gives a single line with a value per card. Only the second IRQ was
    // typed, so 0x0 holds the first card's place in "irq=0x0,11"; the next check shows that the
    // form's own box was filled with it.
    EXPECT_EQ(LoadLines(temp + "modules").back(), "ne2k-pci irq=0x0,11");
    EXPECT_EQ(Box("edtCardIRQ1")->text(), "0x0");

    // Going back keeps the form and its entries, so the cards and the DHCP server are not entered
    // again for the second build.
    Next("btnBuildDiskBack", 6);
    Next("btnStep6Back", 5);
    Next("btnStep5Back", 4);
    Find<QRadioButton>("rbUseDHCP")->click();
    Find<QCheckBox>("cbNeedHostname")->click();
    Type("edtDHCPHostName", " Router1 ");
    Next("btnInetTypeNext", 5);
    Next("btnStep5Next", 6);
    Next("btnStep6Next", 7);
    // The first build's success message is still in the list, and CreateDisk accepts exactly one.
    boxes.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(CreateDisk());
    // Starts again from head, so an address, name server or gateway left over from the static
    // build would show up as an extra line.
    expected = head;
    expected.push_back("INETTYPE=ETHERNET_DHCP");
    expected.push_back("DHCPHOSTNAME=router1");
    expected.insert(expected.end(), pool.begin(), pool.end());
    CheckFloppy(expected, false);
    // The same line as before: the 0x0 now standing in the first card's box must not change the
    // result of a second build.
    EXPECT_EQ(LoadLines(temp + "modules").back(), "ne2k-pci irq=0x0,11");
}

}  // namespace
}  // namespace tamrix::test
