// SPDX-License-Identifier: GPL-3.0-or-later
// The router sources tamrix.cfg with its shell: whatever was typed must come
// back from dash, bash and BusyBox sh exactly as the file's builder took it,
// and nothing typed may run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configfile.h"
#include "fake_platform.h"
#include "files.h"
#include "paths.h"
#include "shells.h"
#include "text/parse.h"
#include "text/savelist.h"

namespace tamrix {
namespace {

// Texts that a shell would read as syntax if they were written bare. Boxes
// keep no line breaks, so none has one.
const std::vector<std::string> kHostileValues = {
    "my secret",
    "it's",
    "back\\",
    "\\",
    "$(touch PWNED)",
    "`touch PWNED`",
    "a;touch PWNED",
    "a && touch PWNED",
    "a|touch PWNED",
    "a>PWNED",
    "<x",
    "tab\there",
    "caf\xe9",
    "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
    "*",
    "~",
    "~root",
    "#hash",
    "a#b",
    "!",
    "!!",
    "'",
    "''",
    "'\\''",
    "\"",
    "\"$(touch PWNED)\"",
    "${HOME}",
    "$HOME",
    "a  b",
    "&",
    "()",
    "{a,b}",
    "[a]",
    "?",
    "\\n",
    "-x",
    "%s",
    "x=$(touch PWNED)",
    "it's $(touch PWNED) `touch PWNED`",
    "\x01\x7f",
};

// Every line's value is what the builder took from the box: trimmed, and
// lower-cased where the line asks for it.
struct Field {
    const char* key;
    bool lowerCased;
};

struct Block {
    TInetType type;
    std::vector<Field> fields;
};

// Every value the boxes of one block feed, set to the same text.
TConfigAnswers AllBoxes(TInetType type, const std::string& v) {
    TConfigAnswers a;
    a.LocalIP = "192.168.0.1";  // the dial-up block works out its peer from these two
    a.LocalNetmask = "255.255.255.0";
    a.LocalBroadcast = v;
    a.LocalNetwork = v;
    a.AdminPassword = TAdminPassword::Typed(v);
    a.SyslogServer = "x" + v;  // never blank, so its line is always written
    a.InetType = type;
    a.Dhcp = {true, "h" + v};
    a.Static = {v, v, v, v, v, v, v};
    a.PPPoE = {v, v, v, v, v, v};
    a.Dialup.UserName = a.Dialup.Password = a.Dialup.PhoneNumber = a.Dialup.DeviceName = v;
    a.Dialup.InitString = v;
    a.Dialup.DialOnDemand = true;
    a.Dialup.Timeout = v;
    a.Dialup.PrimaryDNS = a.Dialup.SecondaryDNS = a.Dialup.DomainName = a.Dialup.HostName = v;
    a.DHCPServer = true;
    a.DhcpStartIP = a.DhcpEndIP = v;
    return a;
}

const std::vector<Field> kHeadFields = {{"LOCAL_BROADCAST", false}, {"LOCAL_NETWORK", false}};
const std::vector<Field> kPoolFields = {{"DHCPD_START_IP", false}, {"DHCPD_END_IP", false}};

const std::vector<Block> kBlocks = {
    {TInetType::Static,
     {{"IPADDR", false},
      {"NETMASK", false},
      {"DNS1", true},
      {"DNS2", true},
      {"DOMAINNAME", true},
      {"HOSTNAME", true},
      {"GATEWAY", false}}},
    {TInetType::PPPoE,
     {{"PPPOE_USERNAME", false},
      {"PPPOE_PASSWORD", false},
      {"DNS1", true},
      {"DNS2", true},
      {"DOMAINNAME", true},
      {"HOSTNAME", true}}},
    {TInetType::Dialup,
     {{"PPP_USERNAME", false},
      {"PPP_PASSWORD", false},
      {"PPP_PHONENUM", false},
      {"PPP_MODEMTTY", false},
      {"PPP_INITSTR", false},
      {"PPP_DEMANDDIAL", false},
      {"DNS1", true},
      {"DNS2", true},
      {"DOMAINNAME", true},
      {"HOSTNAME", true}}},
};

class ConfigShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("configshell_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // Writes the lines as the wizard writes the file and sources it with
    // every shell; each key must hold its expected value.
    void ExpectSourcedValues(const std::vector<std::string>& lines, const std::vector<std::string>& keys,
                             const std::vector<std::string>& expected, const char* locale = "C") {
        std::uint32_t error = 0;
        ASSERT_TRUE(SaveLines(test::ProgramPath(dir_ + "tamrix.cfg"), lines, error));
        for (const std::string& shell : test::RouterShells()) {
            SCOPED_TRACE(shell + " in " + locale);
            const test::SourcedValues got = test::SourceFile(shell, dir_, "tamrix.cfg", keys, locale);
            EXPECT_EQ(got.status, 0);
            EXPECT_EQ(got.errors, "");
            EXPECT_FALSE(got.ranCommand);
            EXPECT_EQ(got.values, expected);
        }
    }

    std::string dir_;
};

TEST_F(ConfigShellTest, EveryTypedValueComesBackExactlyFromEveryShell) {
    for (const std::string& value : kHostileValues) {
        for (const Block& block : kBlocks) {
            SCOPED_TRACE("value [" + value + "], block " + std::to_string(static_cast<int>(block.type)));
            std::vector<std::string> keys = {"LOGGING_HOST"};
            std::vector<std::string> expected = {Trim("x" + value)};
            std::vector<Field> fields = kHeadFields;
            fields.insert(fields.end(), block.fields.begin(), block.fields.end());
            fields.insert(fields.end(), kPoolFields.begin(), kPoolFields.end());
            for (const Field& field : fields) {
                keys.push_back(field.key);
                expected.push_back(field.lowerCased ? LowerCase(Trim(value)) : Trim(value));
            }
            ExpectSourcedValues(ConfigLines(AllBoxes(block.type, value)), keys, expected);
        }
    }
}

TEST_F(ConfigShellTest, DhcpHostNameAndBytesOutsideAsciiSurviveAUtf8Locale) {
    for (const std::string& value : kHostileValues) {
        SCOPED_TRACE("value [" + value + "]");
        ExpectSourcedValues(ConfigLines(AllBoxes(TInetType::Dhcp, value)), {"DHCPHOSTNAME", "LOCAL_NETWORK"},
                            {LowerCase(Trim("h" + value)), Trim(value)}, "C.UTF-8");
    }
}

TEST_F(ConfigShellTest, NulBytesAreDroppedByTheShellButNeverEndTheQuotes) {
    const std::string value = std::string("a\0b; touch PWNED", 17);
    TConfigAnswers a = AllBoxes(TInetType::Static, value);
    ExpectSourcedValues(ConfigLines(a), {"IPADDR", "GATEWAY"}, {"ab; touch PWNED", "ab; touch PWNED"});
}

TEST(ShellValue, OrdinaryValuesStayBareAndOthersAreSingleQuoted) {
    struct Case {
        std::string value, written;
    };
    const Case cases[] = {
        {"", ""},
        {"192.168.0.1", "192.168.0.1"},
        {"user@isp.example", "user@isp.example"},
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"a-b_c.d:e,f+g%h=i", "a-b_c.d:e,f+g%h=i"},
        {"ABCxyz0189", "ABCxyz0189"},
        {"my secret", "'my secret'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"back\\", "'back\\'"},
        {"$(id)", "'$(id)'"},
        {"~", "'~'"},
        {"caf\xe9", "'caf\xe9'"},
        // A line break would split the line, even inside quotes: it is left out.
        {"two\nlines", "'twolines'"},
        {"a\r\nb\r", "'ab'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellValue(c.value), c.written) << c.value;
}

TEST(ConfigLines, InitStringKeepsItsQuotesAndEscapesTheOnesInside) {
    TConfigAnswers a = AllBoxes(TInetType::Dialup, "x");
    a.Dialup.InitString = " AT&F 'quoted' ";
    const auto lines = ConfigLines(a);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PPP_INITSTR='AT&F '\\''quoted'\\'''"), lines.end());
    a.Dialup.InitString = "ATZ";
    const auto plain = ConfigLines(a);
    EXPECT_NE(std::find(plain.begin(), plain.end(), "PPP_INITSTR='ATZ'"), plain.end());
}

}  // namespace
}  // namespace tamrix
