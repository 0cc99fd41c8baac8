// SPDX-License-Identifier: GPL-3.0-or-later
// The router routes: for each kind of Internet connection a floppy that
// tamrix-mkdisk made from the router system's installation data boots an
// old PC under QEMU between an ISP's PC and a PC on its LAN. The client
// gets a lease from the typed pool, reaches the router, fetches a page from
// the Internet side through NAT, logs in as the admin with the typed
// password and is refused with another, and the typed log server receives
// the router's log; from the Internet side nothing on the router or behind
// it answers. The disk read back with --from-disk holds what was typed.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"
#include "hash/md5crypt.h"
#include "login_session.h"
#include "paths.h"
#include "router_data.h"
#include "shell.h"
#include "test_network.h"
#include "vm_kernel.h"

namespace tamrix::test {
namespace {

const char* const kAdminPassword = "Admin pass 7";
// The router's own start-up says so on its console when it is done, and
// what it could not do.
const char* const kReady = "tamrix: ready";
const char* const kFailed = "tamrix: error";
constexpr double kRouterStartSeconds = 300;
// A port on the client that the Internet side must not reach through the router.
const char* const kClientPort = "8080";

// What a PC's network looks like, for a failure.
const char* const kNetworkState = "ip addr; ip route; ping -c 1 -W 2 192.0.2.80; tail -n 20 /var/log/*.log";

struct RoutingCase {
    const char* Name;
    bool DialUp;
    std::string Lan;        // the router's LAN address (netmask 255.255.255.0)
    std::string Syslog;     // the log server: a second address of the client, outside the pool
    std::string PoolFirst;  // the pool the DHCP page shows for the typed size
    std::string PoolLast;
    std::string Answers;    // the rest of what was typed, as an answers file
    std::string IspSetup;   // what the ISP runs before the router powers on
    std::string RouterWan;  // the router's Internet address once it is up
    std::string IspCheck;   // run on the ISP at the end: what the router did there
};

const RoutingCase kCases[] = {
    {"Dhcp", false, "192.168.7.254", "192.168.7.10", "192.168.7.250", "192.168.7.253",
     "[internet]\ntype = dhcp\nneed_hostname = yes\nhostname = gate7\n[dhcp]\nserver = yes\npool_size = 3\n",
     "ip addr add 198.51.100.1/24 dev eth0 && ip link set eth0 up\n"
     "printf 'start 198.51.100.20\\nend 198.51.100.20\\ninterface eth0\\nopt router 198.51.100.1\\n"
     "opt subnet 255.255.255.0\\nopt dns 198.51.100.1\\nlease_file /var/run/udhcpd.leases\\n' > /etc/udhcpd.conf\n"
     ": > /var/run/udhcpd.leases\nstart udhcpd -f /etc/udhcpd.conf\n",
     "198.51.100.20",
     // The lease file names the host name the router asked with.
     "killall -USR1 udhcpd && wait_until 'dumpleases -f /var/run/udhcpd.leases | grep -q gate7' 10\n"
     "dumpleases -f /var/run/udhcpd.leases"},
    {"Static", false, "10.20.30.1", "10.20.30.9", "10.20.30.234", "10.20.30.254",
     "[internet]\ntype = static\nip = 203.0.113.2\nnetmask = 255.255.255.0\ngateway = 203.0.113.1\n"
     "dns1 = 203.0.113.53\nhostname = gate\ndomain = example.net\n[dhcp]\nserver = yes\npool_size = 20\n",
     "ip addr add 203.0.113.1/24 dev eth0 && ip link set eth0 up\n", "203.0.113.2", ":"},
    {"PPPoE", false, "172.16.5.1", "172.16.5.2", "172.16.5.244", "172.16.5.254",
     "[internet]\ntype = pppoe\nusername = joe@isp.example\npassword = it's secret\ndns1 = 10.64.64.1\n"
     "[dhcp]\nserver = yes\npool_size = 10\n",
     // The ISP knows the account with the typed password only.
     "ip link set eth0 up\nprintf '%s * \"%s\" 10.64.64.10\\n' joe@isp.example 'it'\\''s secret' > "
     "/etc/ppp/pap-secrets\n"
     "printf 'require-pap\\nlcp-echo-interval 10\\nlcp-echo-failure 3\\nlogfile /var/log/pppd-isp.log\\n'"
     " > /etc/ppp/pppoe-server-options\n"
     "start pppoe-server -F -I eth0 -L 10.64.64.1 -R 10.64.64.10 -N 1\n",
     "10.64.64.10", "grep 'PAP peer authentication succeeded for joe@isp.example' /var/log/pppd-isp.log"},
    {"DialUp", true, "192.168.9.1", "192.168.9.3", "192.168.9.249", "192.168.9.254",
     // COM2: the console has COM1.
     "[internet]\ntype = dialup\nusername = joe\npassword = dial secret\nphone = 5551234\ndevice = /dev/ttyS1\n"
     "init_string = AT&F\ndial_on_demand = yes\ntimeout = 600\ndns1 = 10.0.0.1\n[dhcp]\nserver = yes\npool_size = 5\n",
     "printf '%s * \"%s\" 10.0.0.2\\n' joe 'dial secret' > /etc/ppp/pap-secrets\n"
     "start /etc/tamrix/modem.sh /dev/ttyS3 require-pap 10.0.0.1:10.0.0.2 logfile /var/log/pppd-isp.log\n",
     "10.0.0.2",
     // The modem was set up with the typed string and dialled the typed number.
     "cat /var/log/modem.log\ngrep -qx 'AT&F' /var/log/modem.log && grep -q '^ATD.*5551234$' /var/log/modem.log"},
};

void PrintTo(const RoutingCase& c, std::ostream* out) { *out << c.Name; }

std::string AnswersOf(const RoutingCase& c) {
    return "[lan]\nip = " + c.Lan + "\nnetmask = 255.255.255.0\n[logging]\nsyslog_server = " + c.Syslog + "\n" +
           c.Answers + "[cards]\nlocal_driver = " + kLanCardDriver + "\n" +
           (c.DialUp ? "" : std::string("internet_driver = ") + kInternetCardDriver + "\n");
}

// The answers file's lines as section/key = value, blanks and comments left out.
std::set<std::string> Settings(const std::string& answers) {
    std::set<std::string> settings;
    std::istringstream lines(answers);
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            section = line;
            continue;
        }
        const std::size_t equals = line.find(" = ");
        if (equals != std::string::npos && equals + 3 < line.size()) settings.insert(section + line);
    }
    return settings;
}

std::uint32_t Address(const std::string& text) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return 0;
    return ntohl(address.s_addr);
}

// The TCP ports a /proc/net/tcp listing shows in the listening state.
std::vector<std::string> ListeningPorts(const std::string& table) {
    std::vector<std::string> ports;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string slot, local, remote, state;
        if (!(words >> slot >> local >> remote >> state) || state != "0A") continue;
        const std::size_t colon = local.find(':');
        if (colon == std::string::npos) continue;
        ports.push_back(std::to_string(std::stoi(local.substr(colon + 1), nullptr, 16)));
    }
    return ports;
}

// Every port the router listens on, and the usual ones, are probed from
// the Internet side.
const char* const kUsualPorts = "21 22 23 25 53 80 443 8080";

std::string Shown(const std::string& what, const GuestReply& reply) {
    return what + ": status " + std::to_string(reply.Status) + "\n" + reply.Output;
}

class RoutingTest : public ::testing::TestWithParam<RoutingCase> {
protected:
    void SetUp() override { scratch = MakeScratchDir(std::string("vm_routing_") + GetParam().Name); }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    // The disk, made as a user makes it, and read back.
    void MakeDisk(const RoutingCase& c) {
        const std::string answers = AnswersOf(c);
        WriteAll(scratch + "router.ini", answers);
        std::filesystem::permissions(scratch + "router.ini", std::filesystem::perms(0600));
        const auto [status, output] =
            Shell("printf '%s\\n' " + ShellQuote(kAdminPassword) + " | " + AppDir() + "tamrix-mkdisk --data " +
                  RouterData() + " --answers " + scratch + "router.ini --admin-password-stdin --quiet --drive " + disk);
        ASSERT_EQ(status, 0) << output;
        EXPECT_NE(output.find("Tamrix boot disk successfully created."), std::string::npos) << output;
        EXPECT_EQ(output.find("will not boot"), std::string::npos) << output;

        const auto [readStatus, readBack] = Shell(AppDir() + "tamrix-mkdisk --from-disk " + disk);
        ASSERT_EQ(readStatus, 0) << readBack;
        const std::set<std::string> typed = Settings(answers), read = Settings(readBack);
        for (const std::string& setting : typed) EXPECT_EQ(read.count(setting), 1u) << setting << "\n" << readBack;
        EXPECT_EQ(read.count("[admin]auth = $1$$" + MD5Crypt(kAdminPassword)), 1u) << readBack;
    }

    std::string scratch;
    std::string disk;
};

TEST_P(RoutingTest, RoutesWhatWasTyped) {
    const RoutingCase& c = GetParam();
    disk = scratch + "floppy.img";
    ASSERT_NO_FATAL_FAILURE(MakeDisk(c));

    const auto started = Clock::now();
    TestNetwork net(c.DialUp, scratch);
    GuestReply reply = net.Isp().Run(c.IspSetup + "serve_web " + kWebServer + "\n");
    ASSERT_EQ(reply.Status, 0) << Shown("the ISP's set-up", reply) << net.Shown();
    reply = net.Client().Run("ip addr add " + c.Syslog + "/32 dev eth0 && ip link set eth0 up && serve_syslog " +
                             c.Syslog + " && start nc.openbsd -k -l -n " + kClientPort + "\n");
    ASSERT_EQ(reply.Status, 0) << Shown("the client's set-up", reply) << net.Shown();

    RouterMachine& router = net.BootRouter(disk);
    ASSERT_TRUE(router.Console().WaitFor(kReady, kRouterStartSeconds)) << "the router did not start\n" << net.Shown();
    const double ready = router.Uptime();
    // A sound disk gives no error on the way.
    EXPECT_EQ(router.Console().Text().find(kFailed), std::string::npos) << router.Shown();

    // A lease from the typed pool, with the router as the gateway.
    reply = net.Client().Run("lease", 120);
    ASSERT_EQ(reply.Status, 0) << Shown("lease", reply) << net.Shown();
    std::istringstream lease(reply.Output.substr(reply.Output.rfind("lease ")));
    std::string word, address, gateway;
    lease >> word >> address >> gateway;
    EXPECT_GE(Address(address), Address(c.PoolFirst)) << address;
    EXPECT_LE(Address(address), Address(c.PoolLast)) << address;
    EXPECT_NE(address, c.Lan);
    EXPECT_EQ(gateway, c.Lan);

    // (The router's clock may stall a moment under emulation while its
    // kernel gives up the TSC.)
    reply = net.Client().Run("wait_until 'ping -c 1 -W 3 " + c.Lan + "' 30", 40);
    EXPECT_EQ(reply.Status, 0) << Shown("ping", reply);

    // The page says whom it saw: the router's Internet address, so the
    // client's address was translated on the way.
    reply = net.Client().Run("fetch http://" + std::string(kWebServer) + "/cgi-bin/whoami 150", 180);
    EXPECT_EQ(reply.Output, "asked from " + c.RouterWan + "\n")
        << Shown("page", reply) << Shown("the client's network", net.Client().Run(kNetworkState))
        << Shown("the ISP's network", net.Isp().Run(kNetworkState)) << net.Shown();
    const double routed = router.Uptime();

    // The admin's telnet login from the LAN: another password is refused, the typed one taken.
    SerialLine& telnet = net.Client().Pipe();
    SpeakTelnet(telnet);
    const std::string connect =
        "nc.openbsd -n " + c.Lan + " 23 </dev/ttyS2 >/dev/ttyS2 2>/dev/null &\necho $! > /tmp/telnet.pid\n";
    ASSERT_EQ(net.Client().Run(connect).Status, 0);
    EXPECT_EQ(TryLogin(telnet, "root", "Admin pass 8"), Login::Refused) << telnet.Text();
    ASSERT_EQ(net.Client().Run("kill $(cat /tmp/telnet.pid)").Status, 0);
    telnet.Drain(1000);
    ASSERT_EQ(net.Client().Run(connect).Status, 0);
    std::string tcp;
    EXPECT_EQ(TryLogin(telnet, "root", kAdminPassword, "cat /proc/net/tcp", &tcp), Login::Accepted) << telnet.Text();
    // And on the serial console.
    router.Console().Send("\r");
    EXPECT_EQ(TryLogin(router.Console(), "root", kAdminPassword), Login::Accepted) << router.Shown();

    const std::vector<std::string> ports = ListeningPorts(tcp);
    EXPECT_NE(std::find(ports.begin(), ports.end(), "23"), ports.end()) << tcp;
    std::string probe = "probe_router " + c.RouterWan + " " + c.Lan.substr(0, c.Lan.rfind('.')) + ".0 " + address +
                        " " + kClientPort + (c.DialUp ? " modem " : " ethernet ") + kUsualPorts;
    for (const std::string& port : ports) probe += " " + port;
    reply = net.Isp().Run(probe, 60);
    EXPECT_EQ(reply.Status, 0) << Shown("probes", reply);
    EXPECT_EQ(reply.Output, "") << "reached from the Internet side:\n" << reply.Output;
    // The same probe does see a server that is there.
    reply = net.Isp().Run(std::string("open_ports ") + kWebServer + " 80");
    EXPECT_EQ(reply.Output, "open 80\n");

    reply = net.Client().Run("cat /var/log/remote.log");
    // The router's log, its start-up's line and the logins among it.
    EXPECT_NE(reply.Output.find(kReady), std::string::npos) << c.Syslog << " got:\n" << reply.Output;
    EXPECT_NE(reply.Output.find("invalid password for 'root'"), std::string::npos) << reply.Output;
    EXPECT_NE(reply.Output.find("root login on"), std::string::npos) << reply.Output;

    reply = net.Isp().Run(c.IspCheck);
    EXPECT_EQ(reply.Status, 0) << Shown("at the ISP", reply);
    std::printf("%s: router ready %.1f s after power-on, page fetched at %.1f s; the case took %.1f s\n", c.Name, ready,
                routed, std::chrono::duration<double>(Clock::now() - started).count());
    if (HasFailure()) std::printf("%s", net.Shown().c_str());
}

INSTANTIATE_TEST_SUITE_P(Internet, RoutingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoutingCase>& param) { return param.param.Name; });

}  // namespace
}  // namespace tamrix::test
