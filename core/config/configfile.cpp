// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/configfile.h"

#include <algorithm>

#include "net/ipcalcs.h"
#include "text/parse.h"

namespace tamrix {

bool NeedsPPP(TInetType type) { return type == TInetType::PPPoE || type == TInetType::Dialup; }

std::string NeighbourAddress(const std::string& localIP, const std::string& localNetmask) {
    TIPAddress address(localIP);
    address.SetNetmask(localNetmask);
    TOctets octets = address.AddressOctets;
    // The peer sits just above the router, unless the router is the LAN's
    // last host or the octet above would not be an address at all.
    const bool routerIsLastHost = localIP == address.LastHost();
    if (routerIsLastHost || octets[3] >= 255) {
        octets[3] -= 1;
    } else {
        octets[3] += 1;
    }
    return TIPAddress::OctetsToText(octets);
}

namespace {

// Bytes a shell reads as themselves anywhere in an assignment's value.
bool IsLiteralForShell(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("._-/:@,+%=").find(c) != std::string_view::npos;
}

// Inside single quotes a shell takes every byte as it is except the quote
// itself, which is closed, written escaped and opened again. A line break
// is left out, as the boxes leave it out: inside quotes it would still split
// the line for every reader of the file that is not a shell.
std::string SingleQuoteBody(std::string_view value) {
    std::string body;
    for (char c : value) {
        if (c == '\r' || c == '\n') continue;
        if (c == '\'') {
            body += "'\\''";
        } else {
            body += c;
        }
    }
    return body;
}

}  // namespace

std::string ShellValue(std::string_view value) {
    if (std::all_of(value.begin(), value.end(), IsLiteralForShell)) return std::string(value);
    return "'" + SingleQuoteBody(value) + "'";
}

namespace {

std::string Lower(std::string_view text) { return LowerCase(Trim(text)); }

// One KEY=value line; the router sources the file, so what was typed must
// reach it as a value and never as shell syntax.
std::string Line(const char* key, std::string_view value) { return std::string(key) + "=" + ShellValue(value); }

void AddHead(const TConfigAnswers& a, std::vector<std::string>& lines) {
    lines.push_back("USE_DNS_CACHE=YES");
    lines.push_back(Line("LOCAL_IPADDR", Trim(a.LocalIP)));
    lines.push_back(Line("LOCAL_NETMASK", Trim(a.LocalNetmask)));
    lines.push_back(Line("LOCAL_BROADCAST", Trim(a.LocalBroadcast)));
    lines.push_back(Line("LOCAL_NETWORK", Trim(a.LocalNetwork)));
    // Blanks around the password are part of it.
    lines.push_back(Line("ADMIN_AUTH", Trim(a.AdminPassword.Auth())));
    if (const std::string host = Trim(a.SyslogServer); !host.empty()) lines.push_back(Line("LOGGING_HOST", host));
}

void AddDhcp(const TConfigAnswers& a, std::vector<std::string>& lines) {
    lines.push_back("INETTYPE=ETHERNET_DHCP");
    // A box of blanks still asks for the line, with an empty name.
    if (a.Dhcp.NeedHostname && !a.Dhcp.HostName.empty()) {
        lines.push_back(Line("DHCPHOSTNAME", Lower(a.Dhcp.HostName)));
    }
}

void AddStatic(const TConfigAnswers& a, std::vector<std::string>& lines) {
    const auto& s = a.Static;
    lines.push_back("INETTYPE=ETHERNET_STATIC");
    lines.push_back(Line("IPADDR", Trim(s.IPAddress)));
    lines.push_back(Line("NETMASK", Trim(s.NetMask)));
    lines.push_back(Line("DNS1", Lower(s.PrimaryDNS)));
    lines.push_back(Line("DNS2", Lower(s.SecondaryDNS)));
    lines.push_back(Line("DOMAINNAME", Lower(s.DomainName)));
    lines.push_back(Line("HOSTNAME", Lower(s.HostName)));
    lines.push_back(Line("GATEWAY", Trim(s.Gateway)));
}

void AddPPPoE(const TConfigAnswers& a, std::vector<std::string>& lines) {
    const auto& p = a.PPPoE;
    lines.push_back("INETTYPE=PPPOE");
    lines.push_back(Line("PPPOE_USERNAME", Trim(p.UserName)));
    // The ISP's authentication needs the password itself.
    lines.push_back(Line("PPPOE_PASSWORD", Trim(p.Password)));
    lines.push_back("PPPOE_IDLE=NO");
    lines.push_back(Line("DNS1", Lower(p.PrimaryDNS)));
    lines.push_back(Line("DNS2", Lower(p.SecondaryDNS)));
    lines.push_back(Line("DOMAINNAME", Lower(p.DomainName)));
    lines.push_back(Line("HOSTNAME", Lower(p.HostName)));
}

void AddDialup(const TConfigAnswers& a, std::vector<std::string>& lines) {
    const auto& p = a.Dialup;
    // Worked out first: a bad LAN address stops the file before any line of it.
    const std::string neighbour = NeighbourAddress(a.LocalIP, a.LocalNetmask);
    lines.push_back("INETTYPE=PPP");
    lines.push_back(Line("PPP_USERNAME", Trim(p.UserName)));
    lines.push_back(Line("PPP_PASSWORD", Trim(p.Password)));
    lines.push_back(Line("PPP_PHONENUM", Trim(p.PhoneNumber)));
    lines.push_back("PPP_PORTSPEED=115200");
    lines.push_back("PPP_ISP=ISP");
    lines.push_back(Line("PPP_MODEMTTY", Trim(p.DeviceName)));
    // The init string is always quoted, as the router's scripts expect.
    lines.push_back("PPP_INITSTR='" + SingleQuoteBody(Trim(p.InitString)) + "'");
    lines.push_back("PPP_CHATLOGIN=NO");
    lines.push_back("PPP_STATICIP=NO");
    lines.push_back(Line("PPP_LOCALREMOTE", neighbour));
    lines.push_back(p.DialOnDemand ? Line("PPP_DEMANDDIAL", Trim(p.Timeout)) : std::string("PPP_DEMANDDIAL=NO"));
    lines.push_back("IF_INET=ppp0");
    lines.push_back("IF_LOCAL=eth0");
    lines.push_back(Line("DNS1", Lower(p.PrimaryDNS)));
    lines.push_back(Line("DNS2", Lower(p.SecondaryDNS)));
    lines.push_back(Line("DOMAINNAME", Lower(p.DomainName)));
    // The dial-up page asks for a host name like the other pages do, so the
    // router gets the one typed there (its box starts with "tamrix").
    lines.push_back(Line("HOSTNAME", Lower(p.HostName)));
    lines.push_back("PPP_CONFIG_OTF=YES");
}

void AddDhcpServer(const TConfigAnswers& a, std::vector<std::string>& lines) {
    if (!a.DHCPServer) {
        lines.push_back("DHCPSERVER=NO");
        return;
    }
    lines.push_back("DHCPSERVER=YES");
    lines.push_back(Line("DHCPD_START_IP", Trim(a.DhcpStartIP)));
    lines.push_back(Line("DHCPD_END_IP", Trim(a.DhcpEndIP)));
}

}  // namespace

std::vector<std::string> ConfigLines(const TConfigAnswers& answers) {
    std::vector<std::string> lines;
    AddHead(answers, lines);
    switch (answers.InetType) {
        case TInetType::Dhcp: AddDhcp(answers, lines); break;
        case TInetType::Static: AddStatic(answers, lines); break;
        case TInetType::PPPoE: AddPPPoE(answers, lines); break;
        case TInetType::Dialup: AddDialup(answers, lines); break;
    }
    AddDhcpServer(answers, lines);
    return lines;
}

}  // namespace tamrix
