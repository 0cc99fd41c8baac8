// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/configreader.h"

#include <map>
#include <optional>

#include "text/parse.h"

namespace tamrix {
namespace {

// Turns the lines of a configuration file back into answers, and takes them only if the writer
// would give the same lines again. ReadConfigLines first sorts the lines into a map from key to
// unquoted value and line number. It then fills a copy of the caller's answers from that map, with
// one helper for each connection type, and compares ConfigLines' output for the copy with the
// input. The caller's answers are assigned only after that, so a refused file leaves them
// untouched and problem says why.
struct TValue {
    std::string Text;
    int Line = 0;
};
using TValues = std::map<std::string, TValue>;

std::string LineText(int line) { return "line " + std::to_string(line); }

// The value of a key the file must hold; false (with the problem) when it does not.
bool Take(const TValues& values, const char* key, std::string& into, std::string& problem) {
    const auto found = values.find(key);
    if (found == values.end()) {
        problem = std::string("the file has no ") + key + " line";
        return false;
    }
    into = found->second.Text;
    return true;
}

// Cannot fail, so it takes no problem: a missing DHCPHOSTNAME line simply means NeedHostname is
// false, and HostName keeps the caller's text.
bool TakeDhcpType(const TValues& values, TConfigAnswers& a) {
    const auto host = values.find("DHCPHOSTNAME");
    a.Dhcp.NeedHostname = host != values.end();
    if (!a.Dhcp.NeedHostname) return true;
    // The writer leaves the line's value empty for a box of blanks; one blank brings that back.
    a.Dhcp.HostName = host->second.Text.empty() ? std::string(" ") : host->second.Text;
    return true;
}

bool TakeStaticType(const TValues& v, TConfigAnswers& a, std::string& problem) {
    auto& s = a.Static;
    // The chain stops at the first missing key, so problem names that one. Fields filled before it
    // belong to ReadConfigLines' working copy.
    return Take(v, "IPADDR", s.IPAddress, problem) && Take(v, "NETMASK", s.NetMask, problem) &&
           Take(v, "DNS1", s.PrimaryDNS, problem) && Take(v, "DNS2", s.SecondaryDNS, problem) &&
           Take(v, "DOMAINNAME", s.DomainName, problem) && Take(v, "HOSTNAME", s.HostName, problem) &&
           Take(v, "GATEWAY", s.Gateway, problem);
}

bool TakePPPoEType(const TValues& v, TConfigAnswers& a, std::string& problem) {
    auto& p = a.PPPoE;
    return Take(v, "PPPOE_USERNAME", p.UserName, problem) && Take(v, "PPPOE_PASSWORD", p.Password, problem) &&
           Take(v, "DNS1", p.PrimaryDNS, problem) && Take(v, "DNS2", p.SecondaryDNS, problem) &&
           Take(v, "DOMAINNAME", p.DomainName, problem) && Take(v, "HOSTNAME", p.HostName, problem);
}

bool TakeDialupType(const TValues& v, TConfigAnswers& a, std::string& problem) {
    auto& p = a.Dialup;
    std::string demand;
    if (!(Take(v, "PPP_USERNAME", p.UserName, problem) && Take(v, "PPP_PASSWORD", p.Password, problem) &&
          Take(v, "PPP_PHONENUM", p.PhoneNumber, problem) && Take(v, "PPP_MODEMTTY", p.DeviceName, problem) &&
          Take(v, "PPP_INITSTR", p.InitString, problem) && Take(v, "PPP_DEMANDDIAL", demand, problem) &&
          Take(v, "DNS1", p.PrimaryDNS, problem) && Take(v, "DNS2", p.SecondaryDNS, problem) &&
          Take(v, "DOMAINNAME", p.DomainName, problem) && Take(v, "HOSTNAME", p.HostName, problem)))
        return false;
    // Without dial on demand the timeout box keeps what it held.
    p.DialOnDemand = demand != "NO";
    // The one key carries both answers: NO turns dialling on demand off, while 600 turns it on
    // with a Timeout of 600.
    if (p.DialOnDemand) p.Timeout = demand;
    return true;
}

}  // namespace

// Joins quoted runs, escaped bytes and bare bytes into one value. For example 'it'\''s' is read as
// the run it, an escaped quote and the run s, giving it's.
std::optional<std::string> ReadShellValue(std::string_view written) {
    std::string value;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c == '\'') {
            const std::size_t close = written.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            value.append(written.substr(i + 1, close - i - 1));
            // Leaves i on the closing quote, which the loop's own ++i then steps over.
            i = close;
        } else if (c == '\\') {
            if (i + 1 >= written.size()) return std::nullopt;
            // Takes whatever byte follows, so \a reads as a; the comparison in ReadConfigLines
            // refuses such a line, because the writer would leave that a bare.
            value += written[++i];
        } else if (ShellValue(std::string_view(&c, 1)).size() == 1) {  // a byte the writer leaves bare
            value += c;
        } else {
            return std::nullopt;
        }
    }
    return value;
}

bool ReadConfigLines(const std::vector<std::string>& lines, TConfigAnswers& answers, std::string& problem) {
    TValues values;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const std::string& line = lines[i];
        // Only the first = splits the line, so a value may hold more of them: KEY=a=b gives a=b.
        // With no = at all, key becomes the whole line and named is false, which keeps equals + 1
        // from being used.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const bool named = equals != std::string::npos && !key.empty() &&
                           key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
        const std::optional<std::string> value =
            named ? ReadShellValue(std::string_view(line).substr(equals + 1)) : std::nullopt;
        if (!value) {
            problem = LineText(number) + ": \"" + line + "\" is not a KEY=value line as this program writes them";
            return false;
        }
        // emplace does not replace an existing entry, so a second DNS1 line is reported here and
        // the first value is never silently lost.
        if (!values.emplace(key, TValue{*value, number}).second) {
            problem = LineText(number) + ": " + key + " is given twice";
            return false;
        }
    }

    TConfigAnswers a = answers;
    std::string auth, type, server;
    if (!(Take(values, "LOCAL_IPADDR", a.LocalIP, problem) && Take(values, "LOCAL_NETMASK", a.LocalNetmask, problem) &&
          Take(values, "LOCAL_BROADCAST", a.LocalBroadcast, problem) &&
          Take(values, "LOCAL_NETWORK", a.LocalNetwork, problem) && Take(values, "ADMIN_AUTH", auth, problem) &&
          Take(values, "INETTYPE", type, problem) && Take(values, "DHCPSERVER", server, problem)))
        return false;
    // Auth returns a kept hash as it is, so ADMIN_AUTH can be written again unchanged. An empty
    // value counts as no password, for which the writer puts out a hash, so the comparison refuses
    // it.
    a.AdminPassword = TAdminPassword::Hashed(auth);
    // With no such line SyslogServer keeps the caller's text, which must be blank for the
    // comparison to pass.
    if (const auto host = values.find("LOGGING_HOST"); host != values.end()) a.SyslogServer = host->second.Text;

    bool typed = false;
    if (type == "ETHERNET_DHCP") {
        a.InetType = TInetType::Dhcp;
        typed = TakeDhcpType(values, a);
    } else if (type == "ETHERNET_STATIC") {
        a.InetType = TInetType::Static;
        typed = TakeStaticType(values, a, problem);
    } else if (type == "PPPOE") {
        a.InetType = TInetType::PPPoE;
        typed = TakePPPoEType(values, a, problem);
    } else if (type == "PPP") {
        a.InetType = TInetType::Dialup;
        typed = TakeDialupType(values, a, problem);
    } else {
        // Take has already found INETTYPE, so the [] lookup here cannot insert a new entry.
        problem = LineText(values["INETTYPE"].Line) + ": INETTYPE=" + type + " is no connection type of this program";
        return false;
    }
    if (!typed) return false;
    // Any value but YES reads as false; one other than NO is refused later, since the writer then
    // gives DHCPSERVER=NO.
    a.DHCPServer = server == "YES";
    if (a.DHCPServer &&
        !(Take(values, "DHCPD_START_IP", a.DhcpStartIP, problem) && Take(values, "DHCPD_END_IP", a.DhcpEndIP, problem)))
        return false;

    // What this program writes for these answers must be the file itself,
    // line for line; anything else was written by another hand.
    std::vector<std::string> again;
    // For a dial-up file ConfigLines works out the neighbour address and throws when the LAN
    // address or netmask is not a dotted quad; its message becomes the problem.
    try {
        again = ConfigLines(a);
    } catch (const std::exception& error) {
        problem = error.what();
        return false;
    }
    for (std::size_t i = 0; i < std::max(again.size(), lines.size()); ++i) {
        if (i < again.size() && i < lines.size() && again[i] == lines[i]) continue;
        problem = LineText(static_cast<int>(i) + 1) + ": " +
                  (i < lines.size() ? "\"" + lines[i] + "\" is not what this program writes there"
                                    : "the file ends where this program writes \"" + again[i] + "\"");
        return false;
    }
    answers = a;
    return true;
}

}  // namespace tamrix
