// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration file's lines for every Internet type, checked line by
// line; the administration hash against the C library's crypt.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <crypt.h>
#endif

#include <string>
#include <vector>

#include "config/configfile.h"
#include "md5crypt_known_answers.h"
#include "net/ipcalcs.h"

namespace tamrix {
namespace {

using Lines = std::vector<std::string>;

// The 22 characters crypt(3) gives after "$1$$"; without crypt(3), its
// frozen answer.
std::string CryptHash(const std::string& password) {
#if defined(_WIN32)
    const std::string known = test::KnownCryptOf(password);
    // A password without a frozen answer is reported here by name, rather than as a puzzling
    // mismatch in an ADMIN_AUTH line.
    EXPECT_EQ(known.size(), 22u) << "no frozen answer for \"" << password << '"';
    return known;
#else
    const std::string full = crypt(password.c_str(), "$1$$");
    return full.substr(full.size() - 22);
#endif
}

TConfigAnswers LanOnly() {
    TConfigAnswers a;
    a.LocalIP = "192.168.0.1";
    a.LocalNetmask = "255.255.255.0";
    a.LocalBroadcast = "192.168.0.255";
    a.LocalNetwork = "192.168.0.0";
    a.AdminPassword = TAdminPassword::Typed("secret");
    return a;
}

// The six lines that open the file for the LanOnly() values. The optional LOGGING_HOST line comes
// seventh, before INETTYPE.
Lines Head(const std::string& password = "secret") {
    return {"USE_DNS_CACHE=YES",           "LOCAL_IPADDR=192.168.0.1",
            "LOCAL_NETMASK=255.255.255.0", "LOCAL_BROADCAST=192.168.0.255",
            "LOCAL_NETWORK=192.168.0.0",   "ADMIN_AUTH=" + CryptHash(password)};
}

Lines Join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(ConfigLines, DhcpWithNothingElseIsTheEightLineMinimum) {
    // Six head lines and these two make the eight.
    const Lines expected = Join(Head(), {"INETTYPE=ETHERNET_DHCP", "DHCPSERVER=NO"});
    EXPECT_EQ(ConfigLines(LanOnly()), expected);
    EXPECT_EQ(expected.size(), 8u);
}

TEST(ConfigLines, HeadTrimsTheLanValuesButHashesThePasswordWithItsBlanks) {
    TConfigAnswers a = LanOnly();
    a.LocalIP = " 192.168.0.1\t";
    a.LocalNetmask = "255.255.255.0 ";
    a.LocalBroadcast =
        "\x01"
        "192.168.0.255";
    a.LocalNetwork = " 192.168.0.0 ";
    a.AdminPassword = TAdminPassword::Typed(" pass word ");
    a.SyslogServer = "  LogHost.Example  ";
    const Lines lines = ConfigLines(a);
    Lines expected = Head(" pass word ");
    expected.push_back("LOGGING_HOST=LogHost.Example");
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 7), expected);
    EXPECT_NE(CryptHash(" pass word "), CryptHash("pass word"));
}

TEST(ConfigLines, SyslogBoxOfBlanksWritesNoLoggingLine) {
    TConfigAnswers a = LanOnly();
    a.SyslogServer = " \t ";
    // Eight lines is the minimum, so no LOGGING_HOST line was added, not even one with an empty
    // value.
    EXPECT_EQ(ConfigLines(a).size(), 8u);
}

TEST(ConfigLines, DhcpHostnameLineFollowsTheTickAndTheUntrimmedBox) {
    struct Case {
        bool ticked;
        std::string box;
        Lines block;
    };
    // The test for emptiness comes before trimming. Three blanks are not empty, so the line is
    // written and its value then trimmed to nothing, while a truly empty box writes no line.
    const Case cases[] = {
        {true, " MyHost ", {"INETTYPE=ETHERNET_DHCP", "DHCPHOSTNAME=myhost"}},
        {true, "   ", {"INETTYPE=ETHERNET_DHCP", "DHCPHOSTNAME="}},
        {true, "", {"INETTYPE=ETHERNET_DHCP"}},
        {false, "MyHost", {"INETTYPE=ETHERNET_DHCP"}},
    };
    for (const auto& c : cases) {
        TConfigAnswers a = LanOnly();
        a.Dhcp.NeedHostname = c.ticked;
        a.Dhcp.HostName = c.box;
        EXPECT_EQ(ConfigLines(a), Join(Join(Head(), c.block), {"DHCPSERVER=NO"})) << "[" << c.box << "]";
    }
}

TEST(ConfigLines, StaticLowerCasesOnlyTheNameBoxesAndWritesEmptyValues) {
    TConfigAnswers a = LanOnly();
    a.InetType = TInetType::Static;
    a.Static.IPAddress = " 10.0.0.5 ";
    a.Static.NetMask = "255.0.0.0";
    a.Static.PrimaryDNS = " NS1.ISP.Example ";
    a.Static.SecondaryDNS = "";
    a.Static.DomainName = "LocalDomain";
    a.Static.HostName = "Tamrix";
    a.Static.Gateway = "10.0.0.1 ";
    // With the server switched on, the two range lines follow DHCPSERVER=YES, and their addresses
    // are trimmed too.
    a.DHCPServer = true;
    a.DhcpStartIP = " 192.168.0.65";
    a.DhcpEndIP = "192.168.0.254 ";
    const Lines expected =
        Join(Head(), {"INETTYPE=ETHERNET_STATIC", "IPADDR=10.0.0.5", "NETMASK=255.0.0.0", "DNS1=ns1.isp.example",
                      "DNS2=", "DOMAINNAME=localdomain", "HOSTNAME=tamrix", "GATEWAY=10.0.0.1", "DHCPSERVER=YES",
                      "DHCPD_START_IP=192.168.0.65", "DHCPD_END_IP=192.168.0.254"});
    EXPECT_EQ(ConfigLines(a), expected);
}

TEST(ConfigLines, PPPoEKeepsTheAccountCaseAndTrimsThePassword) {
    TConfigAnswers a = LanOnly();
    a.InetType = TInetType::PPPoE;
    // In order: user name, password, two DNS servers, domain and host name. The password loses its
    // outer blanks here, while the administration password is hashed with them.
    a.PPPoE = {" User@ISP ", "  PassWord ", "DNS.ISP", "", "LocalDomain", "TAMRIX"};
    const Lines expected =
        Join(Head(), {"INETTYPE=PPPOE", "PPPOE_USERNAME=User@ISP", "PPPOE_PASSWORD=PassWord", "PPPOE_IDLE=NO",
                      "DNS1=dns.isp", "DNS2=", "DOMAINNAME=localdomain", "HOSTNAME=tamrix", "DHCPSERVER=NO"});
    EXPECT_EQ(ConfigLines(a), expected);
}

// Fills in each optional part at once, which gives the longest file. The tests below change one
// field of it and look at one line.
TConfigAnswers Dialup() {
    TConfigAnswers a = LanOnly();
    a.InetType = TInetType::Dialup;
    a.SyslogServer = "10.1.1.1";
    a.Dialup.UserName = " Dial User ";
    a.Dialup.Password = " Pw ";
    a.Dialup.PhoneNumber = " 555-0100 ";
    a.Dialup.DeviceName = "/dev/ttyS1";
    a.Dialup.InitString = " AT&F ";
    a.Dialup.DialOnDemand = true;
    a.Dialup.Timeout = " 600 ";
    a.Dialup.PrimaryDNS = "NS1";
    a.Dialup.SecondaryDNS = "NS2";
    a.Dialup.DomainName = "Home.Example";
    a.Dialup.HostName = " Tamrix ";
    a.DHCPServer = true;
    a.DhcpStartIP = "192.168.0.65";
    a.DhcpEndIP = "192.168.0.254";
    return a;
}

TEST(ConfigLines, DialupWithSyslogAndDhcpServerIsTheTwentyNineLineMaximum) {
    // Values with a blank or an ampersand come out in single quotes, as 'Dial User' and 'AT&F' do,
    // while Pw and 555-0100 stay bare. PPP_LOCALREMOTE is the address next to the router's
    // 192.168.0.1.
    const Lines expected = Join(Head(), {"LOGGING_HOST=10.1.1.1",
                                         "INETTYPE=PPP",
                                         "PPP_USERNAME='Dial User'",
                                         "PPP_PASSWORD=Pw",
                                         "PPP_PHONENUM=555-0100",
                                         "PPP_PORTSPEED=115200",
                                         "PPP_ISP=ISP",
                                         "PPP_MODEMTTY=/dev/ttyS1",
                                         "PPP_INITSTR='AT&F'",
                                         "PPP_CHATLOGIN=NO",
                                         "PPP_STATICIP=NO",
                                         "PPP_LOCALREMOTE=192.168.0.2",
                                         "PPP_DEMANDDIAL=600",
                                         "IF_INET=ppp0",
                                         "IF_LOCAL=eth0",
                                         "DNS1=ns1",
                                         "DNS2=ns2",
                                         "DOMAINNAME=home.example",
                                         "HOSTNAME=tamrix",
                                         "PPP_CONFIG_OTF=YES",
                                         "DHCPSERVER=YES",
                                         "DHCPD_START_IP=192.168.0.65",
                                         "DHCPD_END_IP=192.168.0.254"});
    const Lines lines = ConfigLines(Dialup());
    EXPECT_EQ(lines, expected);
    // Six head lines and the 23 listed above.
    EXPECT_EQ(lines.size(), 29u);
}

TEST(ConfigLines, DialOnDemandOffWritesNo) {
    TConfigAnswers a = Dialup();
    a.Dialup.DialOnDemand = false;
    const Lines lines = ConfigLines(a);
    // Index 18 is the 13th line after the six of the head. The timeout of 600 is still filled in
    // but is not written while the tick is off.
    EXPECT_EQ(lines[18], "PPP_DEMANDDIAL=NO");
}

TEST(ConfigLines, DialupHostNameComesFromItsBox) {
    TConfigAnswers a = Dialup();
    a.Dialup.HostName = " Gateway1 ";
    const Lines lines = ConfigLines(a);
    EXPECT_EQ(lines[24], "HOSTNAME=gateway1");
}

TEST(ConfigLines, BadLanAddressStopsOnlyTheDialupFile) {
    TConfigAnswers a = Dialup();
    // Three octets are no address. The dial-up file has to compute the neighbour address from it
    // and so throws, while the DHCP file just copies the text.
    a.LocalIP = "192.168.0";
    EXPECT_THROW(ConfigLines(a), EIPAddress);
    a.InetType = TInetType::Dhcp;
    EXPECT_NO_THROW(ConfigLines(a));
}

TEST(NeighbourAddress, AboveTheRouterOrBelowAtTheTop) {
    struct Case {
        const char* ip;
        const char* mask;
        const char* peer;
    };
    const Case cases[] = {
        {"192.168.0.1", "255.255.255.0", "192.168.0.2"},
        {"192.168.0.254", "255.255.255.0", "192.168.0.253"},  // the LAN's last host
        {"10.0.255.254", "255.255.0.0", "10.0.255.253"},
        {"10.0.3.255", "255.255.0.0", "10.0.3.254"},  // no octet 256
        {"10.0.3.254", "255.255.0.0", "10.0.3.255"},  // no carry into the third octet
        {"192.168.0.9", "255.255.255.248", "192.168.0.10"},
        {"192.168.0.14", "255.255.255.248", "192.168.0.13"},
    };
    for (const auto& c : cases) EXPECT_EQ(NeighbourAddress(c.ip, c.mask), c.peer) << c.ip << "/" << c.mask;
    // A mask with three octets is refused with the same exception type as a bad address.
    EXPECT_THROW(NeighbourAddress("192.168.0.1", "255.255.255"), EIPAddress);
}

}  // namespace
}  // namespace tamrix
