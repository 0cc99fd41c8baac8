// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/answerskeys.h"

namespace tamrix {
namespace {

using T = TInetType;
using F = TAnswerField;

// Ties each section and key of an answers file to an answer and to the place in TAnswers where its
// value lives. One static table holds the rows, and KeyOfField searches it with KeyAppliesTo as
// the filter, so a key name such as "hostname" can stand in several rows, one per connection type.
// A separate pair of functions turns connection types into names and back. TEXT and FLAG each fill
// two neighbouring columns, Text and Flag, and leave the other one null.
#define TEXT(field) [](TAnswers& a) -> std::string* { return &a.field; }, nullptr
#define FLAG(field) nullptr, [](TAnswers& a) -> bool* { return &a.field; }
// The name servers and names every type but DHCP ends with, alike in each.
// clang-format off
#define NAMES(type)                                                                           \
    {"internet", "dns1", T::type, F::type##PrimaryDNS, TEXT(Config.type.PrimaryDNS)},         \
    {"internet", "dns2", T::type, F::type##SecondaryDNS, TEXT(Config.type.SecondaryDNS)},     \
    {"internet", "hostname", T::type, F::type##HostName, TEXT(Config.type.HostName)},         \
    {"internet", "domain", T::type, F::type##DomainName, TEXT(Config.type.DomainName)}
// clang-format on

}  // namespace

const std::vector<TAnswersKey>& AnswersKeys() {
    // The values in a row are positional and must follow the member order of TAnswersKey. An empty
    // {} in the type column makes a row serve all connection types. The table is built once, on
    // the first call, so the row pointers KeyOfField hands out stay valid afterwards.
    static const std::vector<TAnswersKey> keys = {
        {"lan", "ip", {}, F::LocalIP, TEXT(Config.LocalIP)},
        {"lan", "netmask", {}, F::LocalNetmask, TEXT(Config.LocalNetmask)},
        {"admin", "auth", {}, F::AdminPassword, nullptr, nullptr},  // Config.AdminPassword, as its hash
        {"logging", "syslog_server", {}, F::SyslogServer, TEXT(Config.SyslogServer)},
        {"internet", "need_hostname", T::Dhcp, F::DhcpNeedHostname, FLAG(Config.Dhcp.NeedHostname)},
        {"internet", "hostname", T::Dhcp, F::DhcpHostName, TEXT(Config.Dhcp.HostName)},
        {"internet", "ip", T::Static, F::StaticIP, TEXT(Config.Static.IPAddress)},
        {"internet", "netmask", T::Static, F::StaticNetMask, TEXT(Config.Static.NetMask)},
        {"internet", "gateway", T::Static, F::StaticGateway, TEXT(Config.Static.Gateway)},
        NAMES(Static),
        {"internet", "username", T::PPPoE, F::PPPoEUserName, TEXT(Config.PPPoE.UserName)},
        {"internet", "password", T::PPPoE, F::PPPoEPassword, TEXT(Config.PPPoE.Password), F::PPPoEConfirm},
        NAMES(PPPoE),
        {"internet", "username", T::Dialup, F::DialupUserName, TEXT(Config.Dialup.UserName)},
        {"internet", "password", T::Dialup, F::DialupPassword, TEXT(Config.Dialup.Password), F::DialupConfirm},
        {"internet", "phone", T::Dialup, F::DialupPhoneNumber, TEXT(Config.Dialup.PhoneNumber)},
        {"internet", "device", T::Dialup, F::DialupDeviceName, TEXT(Config.Dialup.DeviceName), F::DialupModemPort},
        {"internet", "init_string", T::Dialup, F::DialupInitString, TEXT(Config.Dialup.InitString)},
        {"internet", "dial_on_demand", T::Dialup, F::DialupDialOnDemand, FLAG(Config.Dialup.DialOnDemand)},
        {"internet", "timeout", T::Dialup, F::DialupTimeout, TEXT(Config.Dialup.Timeout)},
        NAMES(Dialup),
        {"dhcp", "server", {}, F::DHCPServer, FLAG(Config.DHCPServer)},
        {"dhcp", "pool_size", {}, F::DhcpPoolSize, TEXT(DhcpPoolSize)},
        {"cards", "local_driver", {}, F::Card1Driver, TEXT(Card1.Driver)},
        {"cards", "local_io", {}, F::Card1IOAddress, TEXT(Card1.IOAddress)},
        {"cards", "local_irq", {}, F::Card1IRQ, TEXT(Card1.IRQ)},
        {"cards", "internet_driver", {}, F::Card2Driver, TEXT(Card2.Driver), std::nullopt, true},
        {"cards", "internet_io", {}, F::Card2IOAddress, TEXT(Card2.IOAddress), std::nullopt, true},
        {"cards", "internet_irq", {}, F::Card2IRQ, TEXT(Card2.IRQ), std::nullopt, true},
    };
    return keys;
}

#undef TEXT
#undef FLAG
#undef NAMES

const std::vector<std::string>& AnswersSections() {
    static const std::vector<std::string> sections = {"lan", "admin", "logging", "internet", "dhcp", "cards"};
    return sections;
}

bool KeyAppliesTo(const TAnswersKey& key, TInetType type) {
    // A row without a type passes here; a PPPoE row stops here when the type is Static.
    if (key.Type && *key.Type != type) return false;
    return !key.InternetCard || type != TInetType::Dialup;
}

const TAnswersKey* KeyOfField(TAnswerField field, TInetType type) {
    for (const TAnswersKey& key : AnswersKeys()) {
        // Filtering before matching means a field of another type finds nothing: StaticIP with
        // Dhcp gives nullptr, and so does Card2IRQ with Dialup.
        if (!KeyAppliesTo(key, type)) continue;
        // An empty OtherField equals no field, so such rows match on Field alone. PPPoEConfirm has
        // no row of its own and reaches the PPPoE password row through OtherField.
        if (field == key.Field || field == key.OtherField) return &key;
    }
    return nullptr;
}

const char* InetTypeName(TInetType type) {
    switch (type) {
        case TInetType::Dhcp: return "dhcp";
        case TInetType::Static: return "static";
        case TInetType::PPPoE: return "pppoe";
        case TInetType::Dialup: return "dialup";
    }
    return "dhcp";
}

std::optional<TInetType> InetTypeNamed(const std::string& name) {
    // Comparing against InetTypeName keeps one set of spellings for both directions. The match is
    // exact, so "PPPoE" gives nothing while "pppoe" is found.
    for (TInetType type : {TInetType::Dhcp, TInetType::Static, TInetType::PPPoE, TInetType::Dialup})
        if (name == InetTypeName(type)) return type;
    return std::nullopt;
}

}  // namespace tamrix
