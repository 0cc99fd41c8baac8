// SPDX-License-Identifier: GPL-3.0-or-later
// The answers file: what it refuses and where it says the fault is, the
// wizard's checks at the keys of their boxes, and its own round trip.
#include "answers/answersfile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "catalogue/netmods.h"
#include "config/configfile.h"
#include "config/pagechecks.h"
#include "files.h"
#include "hash/md5crypt.h"
#include "paths.h"

namespace tamrix {
namespace {

// Builds answers files as text, sends them through ParseAnswers and CheckAnswers, and compares the
// fault text or the resulting configuration with what is expected. ParseAnswers runs first and
// fills a TAnswers; CheckAnswers takes that together with the driver catalogue and fills a
// TCheckedAnswers, whose configuration ConfigLines turns into comparable lines. The round-trip
// tests write answers out with AnswersFileText and read them back through the same two steps.
// Expected line numbers rest on the fixed layout of the text builders that follow. The shared auth
// value is the prefix "$1$$" joined to the bare hash that MD5Crypt returns.
const std::string kAuth = "$1$$" + MD5Crypt("secret");

std::string Minimal(const std::string& extra = "") {
    return "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\ninternet_driver = ne2k-pci\n" + extra;
}

// A dial-up router has no Internet card, so its file names none.
std::string MinimalDialup(const std::string& internet) {
    // The text ends inside [internet], so the argument must be plain keys of that section; a
    // second [internet] header would be a repeated section.
    return "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\n[internet]\ntype = dialup\n" + internet;
}

// googletest builds a new fixture object for each test, so the catalogue is loaded afresh and no
// test sees another's state.
class AnswersFileTest : public ::testing::Test {
protected:
    // The checks look drivers up here, so the tests depend on its data: e100 must need mii,
    // ne2k-pci must need 8390, and tulip9 must be absent.
    TModuleConf catalogue{test::ProgramPath(test::AppDir())};

    // The first fault of a text, read and then checked; empty when none.
    std::string Fault(const std::string& text, bool adminFromElsewhere = false) {
        // Reading comes before checking and the first failure returns at once, so a text with
        // faults of both kinds shows the one from reading. The flag goes to ParseAnswers alone;
        // CheckAnswers still wants a password in the answers.
        TAnswers answers;
        TAnswersError error;
        if (!ParseAnswers(text, answers, error, adminFromElsewhere)) return AnswersErrorText(error);
        TCheckedAnswers checked;
        if (!CheckAnswers(answers, catalogue, checked, error)) return AnswersErrorText(error);
        return "";
    }
    TCheckedAnswers Checked(const std::string& text) {
        TAnswers answers;
        TAnswersError error;
        TCheckedAnswers checked;
        // EXPECT rather than ASSERT, because googletest's ASSERT macros return without a value and
        // so can't be used in a function that returns one. After a failure the caller still gets
        // the object, and its own expectations may then fail too.
        EXPECT_TRUE(ParseAnswers(text, answers, error)) << AnswersErrorText(error);
        EXPECT_TRUE(CheckAnswers(answers, catalogue, checked, error)) << AnswersErrorText(error);
        return checked;
    }
};

// Whole messages are compared, so a change of wording, section, key or line number shows up here.
// The table also holds accepted texts, which keep the refusals from growing too broad.
TEST_F(AnswersFileTest, RefusalsNameTheirSectionAndKey) {
    const std::string pppoe = "[internet]\ntype = pppoe\nusername = joe\npassword = pw\ndns1 = 192.0.2.1\n";
    struct Case {
        const char* name;
        // A std::string, since the texts are joined at run time and one of them holds a NUL byte,
        // at which a C string would end.
        std::string text;
        // An empty string means that the text must pass both reading and checking.
        std::string fault;
    };
    const Case cases[] = {
        {"missing_admin", "[cards]\nlocal_driver = e100\n", "[admin]: missing section"},
        {"missing_cards", "[admin]\nauth = " + kAuth + "\n", "[cards]: missing section"},
        {"unknown_section", Minimal("[wifi]\nssid = x\n"), "[wifi] (line 6): unknown section"},
        {"unknown_key", Minimal("[lan]\naddress = 10.0.0.1\n"), "[lan] address (line 7): unknown key"},
        {"key_of_another_type", Minimal("[internet]\nphone = 555\n"),
         "[internet] phone (line 7): not a key of type = dhcp"},
        {"no_equals", Minimal("[lan]\nip 10.0.0.1\n"), "[lan] (line 7): expected \"key = value\", got \"ip 10.0.0.1\""},
        {"before_section", "ip = 1.2.3.4\n" + Minimal(), "ip (line 1): the key stands before any section"},
        {"twice", Minimal("[lan]\nip = 10.0.0.1\nip = 10.0.0.2\n"), "[lan] ip (line 8): the key is given twice"},
        {"nul_byte", Minimal("[lan]\nip = 10.0.0.1") + std::string(1, '\0') + "\n",
         "[lan] (line 7): the line holds a NUL byte"},
        {"bad_type", Minimal("[internet]\ntype = wifi\n"),
         "[internet] type (line 7): bad value \"wifi\": expected dhcp, static, pppoe or dialup"},
        {"bad_flag", Minimal("[dhcp]\nserver = maybe\n"),
         "[dhcp] server (line 7): bad value \"maybe\": expected yes or no"},
        {"bad_auth", "[admin]\nauth = $1$salt$abc\n[cards]\nlocal_driver = e100\n",
         "[admin] auth (line 2): bad value: expected what \"mkauth PASSWORD\" prints, \"$1$$\" and 22 characters of "
         "./0-9A-Za-z"},
        {"no_auth", "[admin]\n[cards]\nlocal_driver = e100\n", "[admin] auth: You must supply a password."},
        {"bad_lan_ip", Minimal("[lan]\nip = 192.168.0.300\n"), "[lan] ip: IP Address: (192.168.0.300) is not valid"},
        {"bad_lan_netmask", Minimal("[lan]\nnetmask = 255.255.255.255\n"),
         "[lan] netmask: \"255.255.255.255\" leaves no host addresses for 192.168.0.1"},
        {"pool_too_big", Minimal("[dhcp]\nserver = yes\npool_size = 300\n"),
         "[dhcp] pool_size: bad value \"300\": expected a number from 1 to 252"},
        {"pool_not_a_number", Minimal("[dhcp]\nserver = yes\npool_size = many\n"),
         "[dhcp] pool_size: bad value \"many\": expected a number from 1 to 252"},
        {"pppoe_no_user", Minimal("[internet]\ntype = pppoe\n"),
         "[internet] username: You must supply your PPPoE Username."},
        {"pppoe_no_dns", Minimal("[internet]\ntype = pppoe\nusername = joe\npassword = pw\n"),
         "[internet] dns1: You must supply at least 1 DNS Server."},
        {"dialup_no_device", MinimalDialup("username = joe\npassword = pw\n"),
         "[internet] device: You must supply a device name for the modem.  If unsure, select a COM port from the "
         "drop down list and the appropriate device name will be entered for you."},
        {"no_card", "[admin]\nauth = " + kAuth + "\n[cards]\n",
         "[cards] local_driver: You must specify a driver for network card 1."},
        {"unknown_card_2", "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\ninternet_driver = tulip9\n",
         "[cards] internet_driver: The specified driver for network card 2 is not available"},
        {"section_twice", Minimal("[cards]\n"), "[cards] (line 6): the section appears twice"},
        {"bad_irq", "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\nlocal_irq = ten\n",
         "[cards] local_irq: The IRQ of network card 1 must be a number."},
        {"bad_io_digits", "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\nlocal_io = 3g0\n",
         "[cards] local_io: The IO address of network card 1 must be a hexadecimal number."},
        // What the router cannot use: the Internet card of a dial-up router, card
        // values longer than their boxes, a netmask that is not contiguous, and
        // the pool sizes of a LAN of two hosts.
        {"dialup_internet_driver",
         "[admin]\nauth = " + kAuth +
             "\n[cards]\nlocal_driver = e100\ninternet_driver = e100\n[internet]\ntype = dialup\n",
         "[cards] internet_driver (line 5): not a key of type = dialup"},
        {"dialup_internet_io",
         "[admin]\nauth = " + kAuth +
             "\n[cards]\nlocal_driver = e100\ninternet_io = $(reboot)\n[internet]\ntype = dialup\n",
         "[cards] internet_io (line 5): not a key of type = dialup"},
        {"dialup_internet_irq",
         "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\ninternet_irq = zz\n[internet]\ntype = dialup\n",
         "[cards] internet_irq (line 5): not a key of type = dialup"},
        {"long_irq", "[admin]\nauth = " + kAuth + "\n[cards]\nlocal_driver = e100\nlocal_irq = 1234567890123\n",
         "[cards] local_irq: The IRQ of network card 1 takes at most 2 digits."},
        {"long_io", Minimal("internet_io = 0x3000\n"),
         "[cards] internet_io: The IO address of network card 2 takes at most 5 characters."},
        {"non_contiguous_netmask", Minimal("[lan]\nip = 10.1.2.3\nnetmask = 255.0.255.0\n"),
         "[lan] netmask: IP Address: (255.0.255.0) is not valid"},
        {"two_host_lan_pool",
         Minimal("[lan]\nip = 10.0.0.1\nnetmask = 255.255.255.252\n[dhcp]\nserver = yes\npool_size = 1\n"),
         "[dhcp] pool_size: bad value \"1\": expected 0"},
        {"pool_beside_router", Minimal("[lan]\nip = 192.168.1.128\n[dhcp]\nserver = yes\npool_size = 189\n"),
         "[dhcp] pool_size: bad value \"189\": expected a number from 1 to 126"},
        {"accepted_bom", "\xEF\xBB\xBF" + Minimal(), ""},
        {"accepted_card_lengths", Minimal("local_io = 0x300\nlocal_irq = 10\ninternet_io = 300\n"), ""},
        // What the module list puts in a box that one card of a shared driver left empty.
        {"accepted_shared_driver_placeholder", Minimal("local_irq = 0x0\ninternet_irq = 5\n"), ""},
        {"accepted_pppoe", Minimal(pppoe), ""},
        {"dialup_needs_one_card",
         "[admin]\nauth = " + kAuth +
             "\n[internet]\ntype = dialup\nusername = u\npassword = p\ndevice = /dev/ttyS0\n[cards]\nlocal_driver = "
             "e100\n",
         ""},
    };
    // EXPECT lets the loop run on after a mismatch, so one run shows all failing cases by name.
    for (const Case& c : cases) EXPECT_EQ(Fault(c.text), c.fault) << c.name;
}

TEST_F(AnswersFileTest, ClearTextAdminPasswordIsRefusedWithTheWayToDoIt) {
    // Each key stands where auth would, in a file that is otherwise well formed. "Password" is
    // there so that a capital letter does not turn the helpful refusal into a plain one.
    for (const char* key : {"password", "Password", "passwd", "confirm"}) {
        const std::string fault = Fault("[admin]\n" + std::string(key) + " = secret\n[cards]\nlocal_driver = e100\n");
        EXPECT_NE(fault.find("never stands in an answers file in clear"), std::string::npos) << fault;
        EXPECT_NE(fault.find("mkauth"), std::string::npos) << fault;
        EXPECT_NE(fault.find("--admin-password-stdin"), std::string::npos) << fault;
        // Faults may end up on a screen or in a log, so the refused value must not be repeated,
        // unlike other bad values, which are quoted.
        EXPECT_EQ(fault.find("secret"), std::string::npos) << "the password is echoed: " << fault;
    }
    // With the password from standard input the section may go, but auth may not stand beside it.
    EXPECT_EQ(Fault("[cards]\nlocal_driver = e100\ninternet_driver = e100\n", true),
              "[admin] auth: You must supply a password.");
    // Minimal carries an auth key, so with the flag set two passwords compete; the file is refused
    // instead of one being picked silently.
    EXPECT_NE(Fault(Minimal(), true).find("also given on standard input"), std::string::npos);
}

// The admin password reaches the road as typed (the window, standard input)
// or as the hash an answers file keeps, and leaves it as its hash alone; a
// typed one takes the place of a kept hash.
TEST_F(AnswersFileTest, TheRoadTakesTheAdminPasswordTypedOrHashedAndKeepsOnlyTheHash) {
    struct Case {
        // An empty text means that nothing was typed, and the kept hash stays in place.
        const char* typed;
        std::string kept;
        std::string hash;  // empty: refused
    };
    const std::string kept = MD5Crypt("kept");
    const Case cases[] = {
        {" typed ", "", MD5Crypt(" typed ")},
        {"", kept, kept},
        {"typed", kept, MD5Crypt("typed")},
        {"", "", ""},
    };
    // Each round starts from a file that already has a good auth value, which the next assignments
    // replace.
    for (const Case& c : cases) {
        TAnswers answers;
        TAnswersError error;
        ASSERT_TRUE(ParseAnswers(Minimal(), answers, error)) << AnswersErrorText(error);
        // Done for an empty hash too: this wipes the password that came with the parsed file, and
        // without it the last case would be accepted.
        answers.Config.AdminPassword = TAdminPassword::Hashed(c.kept);
        // Must follow the Hashed assignment, since the later one decides what the answers hold.
        if (*c.typed) answers.Config.AdminPassword = TAdminPassword::Typed(c.typed);
        TCheckedAnswers checked;
        const bool ok = CheckAnswers(answers, catalogue, checked, error);
        EXPECT_EQ(ok, !c.hash.empty()) << c.typed;
        if (!ok) {
            EXPECT_EQ(AnswersErrorText(error), "[admin] auth: You must supply a password.");
            // A refused case has no checked result worth comparing, so the remaining expectations
            // are skipped.
            continue;
        }
        EXPECT_EQ(checked.Config.AdminPassword.KeptHash(), c.hash) << c.typed;
        // The index fixes the place of ADMIN_AUTH as the sixth configuration line; a new line
        // ahead of it means changing this number. The value here is the hash without the "$1$$"
        // prefix that the answers file carries.
        EXPECT_EQ(ConfigLines(checked.Config)[5], "ADMIN_AUTH=" + ShellValue(c.hash));
        // Saved, the answers keep the hash the build used, never the typed text.
        const std::string saved = AnswersFileText(answers);
        EXPECT_NE(saved.find("auth = $1$$" + c.hash + "\n"), std::string::npos) << saved;
        // Searching for an empty string succeeds at position 0, so without this guard the cases
        // with nothing typed would fail.
        if (*c.typed) {
            EXPECT_EQ(saved.find(c.typed), std::string::npos) << saved;
        }
    }
}

// The window's pages checked their answers as each was left: the road
// completes what they hold and refuses none of it, where a file with the same
// answers is refused.
TEST_F(AnswersFileTest, ThePagesAnswersAreCompletedAndNeverRefused) {
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas capture nothing; a lambda that
        // captures would not convert.
        void (*change)(TAnswers&);
        void (*expect)(const TCheckedAnswers&);
    };
    // Each case spoils one answer of a good file and states what must come out: kept as it was, as
    // the LAN address is, or tidied or recomputed, as " NoSuch " becomes "nosuch" and a pool of
    // 9999 gets fresh bounds.
    const Case cases[] = {
        {"an address the LAN page could not take stays for the build to refuse",
         [](TAnswers& a) { a.Config.LocalIP = "192.168.0"; },
         [](const TCheckedAnswers& c) {
             EXPECT_EQ(c.Config.LocalIP, "192.168.0");
             // No broadcast can be worked out from an address of three parts, so it stays empty
             // instead of holding a guess.
             EXPECT_TRUE(c.Config.LocalBroadcast.empty());
         }},
        {"a driver the catalogue does not know has no index and no dependency",
         [](TAnswers& a) { a.Card1.Driver = " NoSuch "; },
         [](const TCheckedAnswers& c) {
             EXPECT_EQ(c.Modules.Card1.Driver, "nosuch");
             // -1 marks a driver without a place in the catalogue; code that uses the index must
             // test for it first.
             EXPECT_EQ(c.Card1Index, -1);
             EXPECT_TRUE(c.Modules.Card1Depends.empty());
         }},
        {"a pool size the LAN cannot hold is worked out again",
         [](TAnswers& a) {
             a.Config.DHCPServer = true;
             a.DhcpPoolSize = "9999";
         },
         [](const TCheckedAnswers& c) {
             EXPECT_FALSE(c.Config.DhcpStartIP.empty());
             EXPECT_FALSE(c.Config.DhcpEndIP.empty());
         }},
        {"a log server the file would refuse is taken as the page left it",
         [](TAnswers& a) { a.Config.SyslogServer = "log;touch PWNED"; },
         [](const TCheckedAnswers& c) { EXPECT_EQ(c.Config.SyslogServer, "log;touch PWNED"); }},
    };
    for (const Case& c : cases) {
        TAnswers answers;
        TAnswersError error;
        ASSERT_TRUE(ParseAnswers(Minimal(), answers, error)) << AnswersErrorText(error);
        c.change(answers);
        TCheckedAnswers checked;
        // Called without the last argument, the checks treat the answers as a file's. The refusal
        // proves that the change really is a fault, so that passing as page answers means
        // something.
        EXPECT_FALSE(CheckAnswers(answers, catalogue, checked, error)) << c.name;
        ASSERT_TRUE(CheckAnswers(answers, catalogue, checked, error, TAnswersFrom::Pages)) << c.name;
        c.expect(checked);
        // What the pages hold otherwise is completed as for a file.
        EXPECT_EQ(checked.Config.AdminPassword.KeptHash(), MD5Crypt("secret")) << c.name;
    }
}

// The first text leaves out [lan] and [dhcp] altogether and gives just the needed dial-up keys, so
// the other values seen here are defaults or worked out from them.
TEST_F(AnswersFileTest, LeftOutKeysTakeTheWizardsStartingTexts) {
    const TCheckedAnswers c = Checked(MinimalDialup("username = u\npassword = p\ndevice = /dev/ttyS1\n"));
    EXPECT_EQ(c.Config.LocalIP, "192.168.0.1");
    EXPECT_EQ(c.Config.LocalBroadcast, "192.168.0.255");
    EXPECT_EQ(c.Config.AdminPassword.KeptHash(), MD5Crypt("secret"));
    EXPECT_EQ(c.Config.Dialup.InitString, "ATZ");
    EXPECT_TRUE(c.Config.Dialup.DialOnDemand);
    EXPECT_EQ(c.Config.Dialup.Timeout, "600");
    EXPECT_EQ(c.Config.Dialup.HostName, "tamrix");
    EXPECT_FALSE(c.Config.DHCPServer);
    EXPECT_TRUE(c.Modules.Dialup);
    EXPECT_EQ(c.Modules.Card1Depends, "mii");

    // A netmask left out follows the address, as leaving the address box does.
    const TCheckedAnswers lan = Checked(Minimal("[lan]\nip = 10.0.0.1\n[dhcp]\nserver = yes\n"));
    EXPECT_EQ(lan.Config.LocalNetmask, "255.0.0.0");
    EXPECT_EQ(lan.Config.DhcpEndIP, "10.255.255.254");
    EXPECT_EQ(lan.Modules.Card2.Driver, "ne2k-pci");
    EXPECT_EQ(lan.Modules.Card2Depends, "8390");
}

// The values are picked to be hard to write: a host name of blanks, a text with its own quotation
// marks, and empty card boxes. Reading must give them back unchanged, neither trimmed nor stripped
// of quotes.
TEST_F(AnswersFileTest, WrittenFileReadsBackToTheSameAnswers) {
    TAnswers a = DefaultAnswers();
    a.Config.AdminPassword = TAdminPassword::Hashed(MD5Crypt(" pass "));
    a.Config.InetType = TInetType::Dhcp;
    a.Config.Dhcp.NeedHostname = true;
    a.Config.Dhcp.HostName = "   ";  // blanks still ask for the line
    a.Config.SyslogServer = "\"quoted\"";

    a.Config.DHCPServer = true;
    a.DhcpPoolSize = "50";
    a.Card1 = {"e100", "0x300", "5"};
    a.Card2 = {"e100", "", ""};
    const std::string text = AnswersFileText(a);
    EXPECT_EQ(text.find(" pass "), std::string::npos);
    // A value with a line break (no box holds one) never becomes a line of its own.
    TAnswers broken = a;
    // Written as it is, this would open a [lan] section and change the router's address. The
    // writer drops the line breaks, so the text stays one value and LocalIP keeps its old setting.
    broken.Config.SyslogServer = "log\n[lan]\nip = 10.9.9.9";
    TAnswers read;
    TAnswersError readError;
    ASSERT_TRUE(ParseAnswers(AnswersFileText(broken), read, readError)) << AnswersErrorText(readError);
    EXPECT_EQ(read.Config.SyslogServer, "log[lan]ip = 10.9.9.9");
    EXPECT_EQ(read.Config.LocalIP, a.Config.LocalIP);

    TAnswers back;
    TAnswersError error;
    ASSERT_TRUE(ParseAnswers(text, back, error)) << AnswersErrorText(error) << "\n" << text;
    EXPECT_EQ(back.Config.AdminPassword.KeptHash(), a.Config.AdminPassword.KeptHash());
    EXPECT_EQ(back.Config.Dhcp.HostName, "   ");
    EXPECT_TRUE(back.Config.Dhcp.NeedHostname);
    EXPECT_EQ(back.Config.SyslogServer, "\"quoted\"");
    EXPECT_EQ(back.DhcpPoolSize, "50");
    EXPECT_EQ(back.Card1.IOAddress, "0x300");
    // A name in quotes is no host name, which the checks refuse; they compare with a real one.
    a.Config.SyslogServer = back.Config.SyslogServer = "loghost";
    TCheckedAnswers first, second;
    ASSERT_TRUE(CheckAnswers(a, catalogue, first, error)) << AnswersErrorText(error);
    ASSERT_TRUE(CheckAnswers(back, catalogue, second, error)) << AnswersErrorText(error);
    // Comparing the finished lines covers the settings that reach the configuration file,
    // including ones not compared singly above.
    EXPECT_EQ(ConfigLines(first.Config), ConfigLines(second.Config));
}

// Whatever LAN and pool size the DHCP page settles on, the file saved from
// that build rebuilds the same pool, and no pool holds the router's address.
TEST_F(AnswersFileTest, SavedPoolRebuildsTheSameDiskAndLeavesOutTheRouter) {
    struct Lan {
        const char* ip;
        const char* netmask;
    };
    // The router sits at the bottom, at the top, near the top and in the middle of a /24, on both
    // hosts of a /30 and on the last host of a /29; the last pair has leading zeros. Each position
    // leaves different room on its two sides.
    const Lan lans[] = {{"192.168.1.1", "255.255.255.0"},   {"192.168.1.254", "255.255.255.0"},
                        {"192.168.1.200", "255.255.255.0"}, {"192.168.1.128", "255.255.255.0"},
                        {"10.0.0.1", "255.255.255.252"},    {"10.0.0.2", "255.255.255.252"},
                        {"10.0.0.6", "255.255.255.248"},    {"192.168.001.010", "255.255.255.000"}};
    for (const Lan& lan : lans) {
        for (const char* typed : {"", "1", "0", "2", "54", "189", "300"}) {
            const std::string what = std::string(lan.ip) + "/" + lan.netmask + " size \"" + typed + "\"";
            // The LAN page has to be completed first, since the pool is worked out from its result
            // and not from the raw texts.
            const TLanPage page = CompleteLanPage(lan.ip, lan.netmask);
            const TDhcpPool pool = CompleteDhcpPage(page, typed);
            TConfigAnswers config = DefaultAnswers().Config;
            config.AdminPassword = TAdminPassword::Typed("secret");
            config.LocalIP = page.LocalIP;
            config.LocalNetmask = page.LocalNetmask;
            config.DHCPServer = true;
            config.DhcpStartIP = pool.StartIP;
            config.DhcpEndIP = pool.EndIP;
            TModuleAnswers modules;
            modules.Card1 = {"e100", "", ""};
            modules.Card2 = {"e100", "", ""};

            const TIPAddress router(page.LocalIP);
            const std::uint32_t at = static_cast<std::uint32_t>(TIPAddress::ToInteger(router.AddressOctets));
            const auto value = [](const std::string& text) {
                TOctets octets{};
                TOctetTexts texts;
                TIPAddress::ParseQuad(text, octets, texts);
                return static_cast<std::uint32_t>(TIPAddress::ToInteger(octets));
            };
            // Both pool bounds are themselves handed out, so the router must lie strictly below
            // the start or strictly above the end.
            EXPECT_TRUE(at < value(pool.StartIP) || at > value(pool.EndIP))
                << what << ": " << pool.StartIP << " - " << pool.EndIP;
            // Size is the last address minus the first, so a pool holds one address more than its
            // size: size 0 is one address, size 252 is 253.
            EXPECT_EQ(value(pool.EndIP) - value(pool.StartIP), static_cast<std::uint32_t>(pool.Size)) << what;

            // The settled size is saved, not the typed one. A typed 300 would be refused when a
            // /24 is read back, while the size in use passes the checks and gives the same bounds.
            const std::string saved = AnswersFileText(AnswersOfBuild(config, modules, pool.Size));
            TAnswers back;
            TAnswersError error;
            TCheckedAnswers rebuilt;
            ASSERT_TRUE(ParseAnswers(saved, back, error)) << what << ": " << AnswersErrorText(error);
            ASSERT_TRUE(CheckAnswers(back, catalogue, rebuilt, error)) << what << ": " << AnswersErrorText(error);
            EXPECT_EQ(rebuilt.Config.DhcpStartIP, pool.StartIP) << what;
            EXPECT_EQ(rebuilt.Config.DhcpEndIP, pool.EndIP) << what;
            EXPECT_EQ(rebuilt.Config.LocalIP, page.LocalIP) << what;
        }
    }
}

// The router's tools read a leading zero as octal: the address goes to the
// disk in the form the pool and the broadcast were worked out for.
TEST_F(AnswersFileTest, LanAddressIsWrittenInItsNormalForm) {
    // Read as octal, 010 would be 8, a different host; the expected .10 shows that the zeros are
    // dropped and the number is read as decimal.
    const TCheckedAnswers c =
        Checked(Minimal("[lan]\nip = 192.168.001.010\nnetmask = 255.255.255.000\n[dhcp]\nserver = yes\n"));
    EXPECT_EQ(c.Config.LocalIP, "192.168.1.10");
    EXPECT_EQ(c.Config.LocalNetmask, "255.255.255.0");
    EXPECT_EQ(c.Config.LocalBroadcast, "192.168.1.255");
    EXPECT_EQ(c.Config.DhcpEndIP, "192.168.1.254");
}

// Damaged copies of the example file: each is refused with a message or
// accepted, and an accepted one written out and read back builds the same
// configuration file.
TEST_F(AnswersFileTest, DamagedExampleIsRefusedOrRoundTrips) {
    // Binary mode keeps the line ends as stored, so the edits work on the file's real bytes.
    std::ifstream in(test::SourceDir() + "examples/router.ini", std::ios::binary);
    std::stringstream example;
    example << in.rdbuf();
    const std::string original = example.str();
    // The undamaged example must pass first. It also catches a file that could not be opened: the
    // text would be empty and fault on a missing section, and ASSERT stops the test before the
    // loop.
    ASSERT_EQ(Fault(original), "");
    // The bytes lean towards what the format gives meaning to: brackets, equals, comment signs,
    // quotes and line ends. The literal is split after \xff because the following 0 and a are
    // hexadecimal digits and would be read as part of the escape.
    const std::string bytes =
        "=[]#;\"\r\n \t\x01\xff"
        "0aZ$.";
    // A fixed seed makes each run damage the example in the same way, so a failure can be
    // repeated. The standard fixes this generator's output but not that of its distributions,
    // hence the plain remainders below.
    std::mt19937 random(12);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = original;
        // One to four edits a round: light damage leaves many texts acceptable, so both outcomes
        // are exercised.
        for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
            // The position may equal the length, which lets an insertion append at the end.
            // Erasing and replacing need an existing byte and do nothing there.
            const std::size_t at = random() % (text.size() + 1);
            switch (random() % 3) {
                case 0: text.insert(at, 1, bytes[random() % bytes.size()]); break;
                case 1:
                    if (at < text.size()) text.erase(at, 1);
                    break;
                default:
                    if (at < text.size()) text[at] = bytes[random() % bytes.size()];
                    break;
            }
        }
        TAnswers answers;
        TAnswersError error;
        TCheckedAnswers checked;
        if (!ParseAnswers(text, answers, error) || !CheckAnswers(answers, catalogue, checked, error)) {
            // Whichever of the two steps refused the text, it must have filled in a message, or
            // the user would be turned away without a reason.
            EXPECT_FALSE(error.Message.empty()) << text;
            continue;
        }
        ++accepted;
        TAnswers back;
        TCheckedAnswers again;
        // The answers are written out again, not the damaged text, so this tests whether the
        // writer can express whatever the reader let through. ASSERT ends the whole test at the
        // first failure and prints the text that caused it.
        ASSERT_TRUE(ParseAnswers(AnswersFileText(answers), back, error)) << AnswersErrorText(error) << "\n" << text;
        ASSERT_TRUE(CheckAnswers(back, catalogue, again, error)) << AnswersErrorText(error) << "\n" << text;
        EXPECT_EQ(ConfigLines(again.Config), ConfigLines(checked.Config)) << text;
        // Card settings live in Modules, which ConfigLines is not given, so the second card's
        // address needs its own comparison.
        EXPECT_EQ(again.Modules.Card2.IOAddress, checked.Modules.Card2.IOAddress) << text;
    }
    // Most damage lands in comments and values, which the file still accepts.
    EXPECT_GT(accepted, 300);
}

}  // namespace
}  // namespace tamrix
