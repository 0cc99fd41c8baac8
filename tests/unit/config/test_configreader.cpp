// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a disk's configuration file and module list back into the answers
// that give them: every kind of disk comes out of the writers again line
// for line, every byte a box can hold survives the quoting, and lines the
// writers never make are refused with the line that is wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/netmods.h"
#include "config/configreader.h"
#include "config/modulelist.h"
#include "files.h"
#include "paths.h"

namespace tamrix {
namespace {

using Lines = std::vector<std::string>;

// The password goes in already hashed, and the fields not set here stay at their defaults, so a
// test states just what makes its own disk different.
TConfigAnswers Lan() {
    TConfigAnswers a;
    a.LocalIP = "192.168.7.1";
    a.LocalNetmask = "255.255.255.0";
    a.LocalBroadcast = "192.168.7.255";
    a.LocalNetwork = "192.168.7.0";
    a.AdminPassword = TAdminPassword::Hashed("ysVNzQc4CTMkp5daOdZ.3/");
    return a;
}

// Reads the writer's lines back and writes them again.
Lines Again(const Lines& lines) {
    // The read starts from default answers and not from Lan(), so a value in the second writing
    // can only have come from the lines or from a default.
    TConfigAnswers read;
    std::string problem;
    // EXPECT is used because the function returns a value, which the ASSERT macros do not allow.
    // After a failed read the lines are still written, and the caller's comparison goes ahead on
    // them.
    EXPECT_TRUE(ReadConfigLines(lines, read, problem)) << problem;
    return ConfigLines(read);
}

// The lines are compared and not the answers, because different boxes can give the same line: a
// host name of two blanks is written just like an empty one and cannot be told from it afterwards.
TEST(ConfigReader, EveryKindOfDiskIsWrittenAgainLineForLine) {
    std::vector<TConfigAnswers> disks;
    TConfigAnswers dhcp = Lan();
    disks.push_back(dhcp);
    // push_back stores a copy, so the disk already in the list keeps its values while this object
    // is changed step by step into the next one.
    dhcp.Dhcp.NeedHostname = true;
    dhcp.Dhcp.HostName = "cable-box";
    // The blank makes the writer quote this value; written bare, the same line is refused, as the
    // refusal test below shows.
    dhcp.SyslogServer = "log host";
    dhcp.DHCPServer = true;
    dhcp.DhcpStartIP = "192.168.7.65";
    dhcp.DhcpEndIP = "192.168.7.254";
    disks.push_back(dhcp);
    dhcp.Dhcp.HostName = "  ";  // a box of blanks writes the line with nothing after it
    disks.push_back(dhcp);

    TConfigAnswers fixed = Lan();
    fixed.InetType = TInetType::Static;
    // The values go in by position, so their order must follow the members of the struct. The
    // fourth is empty to cover a box that was left blank.
    fixed.Static = {"203.0.113.57", "255.255.255.0", "ns1.example", "", "localdomain", "tamrix", "203.0.113.1"};
    disks.push_back(fixed);

    TConfigAnswers pppoe = Lan();
    pppoe.InetType = TInetType::PPPoE;
    // The password mixes both kinds of quote with a command substitution, all of which must come
    // back as plain text.
    pppoe.PPPoE = {"joe@isp", "it's a \"secret\" $(reboot)", "192.0.2.53", "", "example.org", "gw"};
    disks.push_back(pppoe);

    TConfigAnswers dialup = Lan();
    dialup.InetType = TInetType::Dialup;
    dialup.Dialup.UserName = "dialer";
    dialup.Dialup.Password = "pw";
    dialup.Dialup.PhoneNumber = "555 0100";
    dialup.Dialup.DeviceName = "/dev/ttyS2";
    // Inside single quotes each quote is closed, escaped and opened again, so this box is written
    // as 'AT&F0 '\''Q0'\''' and has to be joined up again by the reader.
    dialup.Dialup.InitString = "AT&F0 'Q0'";
    dialup.Dialup.DialOnDemand = true;
    dialup.Dialup.Timeout = "300";
    dialup.Dialup.HostName = "tamrix";
    disks.push_back(dialup);
    // The timeout stays filled in while dialling on demand is off, so the switch is covered in
    // both positions with the same boxes.
    dialup.Dialup.DialOnDemand = false;
    disks.push_back(dialup);

    for (const TConfigAnswers& disk : disks) {
        const Lines lines = ConfigLines(disk);
        // The eighth line only labels a failure and is looked up only then. The shortest file has
        // exactly eight lines, so the index holds for every disk.
        EXPECT_EQ(Again(lines), lines) << lines[7];
    }
}

// Byte 0 and the two line breaks are left out, which leaves 253 values. ShellValue drops line
// breaks, so they could not come back.
TEST(ConfigReader, EveryByteABoxHoldsComesBack) {
    std::string every;
    for (int c = 1; c < 256; ++c)
        if (c != '\r' && c != '\n') every += static_cast<char>(c);
    TConfigAnswers a = Lan();
    // The writer trims a box, so the x at each end, like the quotes around the password, shields
    // the outermost bytes. The user name has no such guard, and therefore only the final
    // comparison of lines covers it.
    a.SyslogServer = "x" + every + "x";
    a.InetType = TInetType::PPPoE;
    a.PPPoE.UserName = every;
    a.PPPoE.Password = "'" + every + "'";
    const Lines lines = ConfigLines(a);
    TConfigAnswers read;
    std::string problem;
    ASSERT_TRUE(ReadConfigLines(lines, read, problem)) << problem;
    EXPECT_EQ(read.SyslogServer, a.SyslogServer);
    EXPECT_EQ(read.PPPoE.Password, a.PPPoE.Password);
    EXPECT_EQ(ConfigLines(read), lines);
}

TEST(ConfigReader, LinesTheWriterNeverMakesAreRefusedAtTheirLine) {
    const Lines good = ConfigLines(Lan());
    auto with = [&](std::size_t at, const std::string& line) {
        Lines lines = good;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
        return lines;
    };
    Lines swapped = good;
    std::swap(swapped[1], swapped[2]);
    // Without a DHCP pool the last line is DHCPSERVER, so removing it leaves a file whose
    // remaining lines are all good.
    Lines cut = good;
    cut.pop_back();
    struct Case {
        const char* name;
        Lines lines;
        std::string problem;
    };
    const Case cases[] = {
        {"empty", {}, "the file has no LOCAL_IPADDR line"},
        {"comment", with(0, "# written by hand"), "line 1: \"# written by hand\" is not a KEY=value line"},
        {"bare blank", with(6, "LOGGING_HOST=log host"), "line 7: \"LOGGING_HOST=log host\" is not a KEY=value line"},
        {"open quote", with(6, "LOGGING_HOST='log"), "line 7: \"LOGGING_HOST='log\" is not a KEY=value line"},
        {"twice", with(2, "LOCAL_IPADDR=10.0.0.1"), "line 3: LOCAL_IPADDR is given twice"},
        {"unknown type",
         {"USE_DNS_CACHE=YES", "LOCAL_IPADDR=1.2.3.4", "LOCAL_NETMASK=255.0.0.0", "LOCAL_BROADCAST=1.255.255.255",
          "LOCAL_NETWORK=1.0.0.0", "ADMIN_AUTH=x", "INETTYPE=WIFI", "DHCPSERVER=NO"},
         "line 7: INETTYPE=WIFI is no connection type of this program"},
        {"order", swapped, "line 2: \"LOCAL_NETMASK=255.255.255.0\" is not what this program writes there"},
        {"a key of its own", with(6, "EXTRA=1"), "line 7: \"EXTRA=1\" is not what this program writes there"},
        {"cut short", cut, "the file has no DHCPSERVER line"},
    };
    for (const Case& c : cases) {
        // The answers are filled beforehand to show that a refused file leaves the caller's values
        // as they were.
        TConfigAnswers read = Lan();
        read.SyslogServer = "kept";
        std::string problem;
        EXPECT_FALSE(ReadConfigLines(c.lines, read, problem)) << c.name;
        // Only the start of the message is compared, so a case need not spell out what the reader
        // adds after it.
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.name << ": " << problem;
        EXPECT_EQ(read.SyslogServer, "kept") << c.name;
    }
}

// Quoted and bare pieces that touch form one value: 'it'\''s' is it, an escaped quote and s, which
// gives it's.
TEST(ConfigReader, ShellValuesAreReadAsTheShellReadsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain-1.2/x:y@z,+%=", "plain-1.2/x:y@z,+%="},
        {"'two words'", "two words"},
        {"'it'\\''s'", "it's"},
        {"''", ""},
        {"'a'b'c'", "abc"},
    };
    for (const auto& [written, value] : cases) EXPECT_EQ(ReadShellValue(written), value) << written;
    // Each of these has a character that is only accepted inside single quotes, or a quote that is
    // never closed.
    for (const char* refused : {"two words", "'open", "$(x)", "a\\", "a;b", "\"q\""})
        EXPECT_FALSE(ReadShellValue(refused)) << refused;
}

class ModuleListReaderTest : public ::testing::Test {
protected:
    // A fresh fixture is built for each test, so each reads the program's module catalogue anew.
    // The tests need the drivers they name to be in it.
    TModuleConf catalogue{test::ProgramPath(test::AppDir())};
};

TEST_F(ModuleListReaderTest, TheCardsComeBackFromTheListTheyWrote) {
    auto cards = [](const char* driver1, const char* io1, const char* irq1, const char* driver2, const char* io2,
                    const char* irq2, bool ppp, bool dialup) {
        TModuleAnswers a;
        a.Card1 = {driver1, io1, irq1};
        a.Card2 = {driver2, io2, irq2};
        a.PPP = ppp;
        a.Dialup = dialup;
        return a;
    };
    const TModuleAnswers disks[] = {
        cards("e100", "", "", "3c59x", "", "", false, false),
        cards("e100", "0x300", "10", "ne2k-pci", "", "5", false, false),
        // One driver for both cards: one line with a pair of values.
        cards("ne2k-pci", "0x300", "", "ne2k-pci", "", "9", true, false),
        cards("ne2k-pci", "", "", "ne2k-pci", "", "", false, false),
        cards("ne", "0x280", "3", "e100", "", "", true, false),
        // A dial-up disk has one card; whatever its second card's boxes held is not on it.
        cards("ne", "0x300", "", "e100", "0x200", "7", true, true),
    };
    const Lines required = {"af_packet", "8390"};
    for (TModuleAnswers disk : disks) {
        // ModuleListLines gets no catalogue, so the dependencies must be put into the answers
        // before the list is written.
        disk.Card1Depends = catalogue.DependsOf(catalogue.IndexOf(disk.Card1.Driver));
        disk.Card2Depends = catalogue.DependsOf(catalogue.IndexOf(disk.Card2.Driver));
        const Lines lines = ModuleListLines(required, disk);
        TModuleAnswers read;
        // The reader is told whether the disk has PPP and dial-up, since that decides which
        // modules it expects and how many cards there are.
        read.PPP = disk.PPP;
        read.Dialup = disk.Dialup;
        std::string problem;
        ASSERT_TRUE(ReadModuleListCards(lines, required, catalogue, read, problem)) << lines.back() << ": " << problem;
        TModuleAnswers again = read;
        EXPECT_EQ(ModuleListLines(required, again), lines) << lines.back();
        // Addresses and IRQs have no comparison of their own; writing the list again and comparing
        // it covers them.
        EXPECT_EQ(read.Card1.Driver, disk.Card1.Driver);
        if (!disk.Dialup) {
            EXPECT_EQ(read.Card2.Driver, disk.Card2.Driver);
        }
    }
}

TEST_F(ModuleListReaderTest, AListNoCardsGiveIsRefused) {
    const Lines lists[] = {
        {},
        {"af_packet", "e100  io=0x300"},
        {"af_packet", "e100 irq=5 io=0x300"},
        {"af_packet", "e100 io=$(reboot)"},
        // The dependency is missing before the driver that needs it.
        {"af_packet", "e100", "ne2k-pci"},
        // A PPP disk's modules are not there.
        {"af_packet", "mii", "e100", "3c59x"},
    };
    for (const Lines& lines : lists) {
        TModuleAnswers read;
        // Only the last list has four entries, so it alone is read as a PPP disk.
        read.PPP = lines.size() == 4;
        read.Card1.Driver = "kept";
        std::string problem;
        // Only af_packet is required here, so a driver's dependencies have to be in the list
        // itself. The label tests for an empty list first, because back() on an empty vector is
        // undefined.
        EXPECT_FALSE(ReadModuleListCards(lines, {"af_packet"}, catalogue, read, problem))
            << (lines.empty() ? "" : lines.back());
        EXPECT_EQ(read.Card1.Driver, "kept");
        EXPECT_FALSE(problem.empty());
    }
}

}  // namespace
}  // namespace tamrix
