// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/answerskeys.h"

namespace tamrix {
namespace {

using T = TInetType;

// Each macro fills two neighbouring members of a row, the text accessor and then the flag
// accessor, and leaves the other one null. Readers test Flag first and use Text when it is null,
// so a row needs exactly one of them.
#define TEXT(field) [](TAnswers& a) -> std::string* { return &a.field; }, nullptr
#define FLAG(field) nullptr, [](TAnswers& a) -> bool* { return &a.field; }

}  // namespace

// Adding an answer means adding a row here: ParseAnswers, AnswersFileText and KeyOfBox all work
// from this table. Within a section, the order of rows is the order in the written file. Rows may
// share a section and key only if no Internet type fits both, since lookups stop at the first
// match.
const std::vector<TAnswersKey>& AnswersKeys() {
    // Built at the first call and never changed, so the pointers to rows that FindKey and KeyOfBox
    // hand out stay valid.
    static const std::vector<TAnswersKey> keys = {
        {"lan", "ip", {}, "edtLocalIP", TEXT(Config.LocalIP)},
        {"lan", "netmask", {}, "edtLocalNetmask", TEXT(Config.LocalNetmask)},
        {"admin", "auth", {}, "edtRootPass1", TEXT(Config.AdminAuth)},
        {"logging", "syslog_server", {}, "edtSyslogServer", TEXT(Config.SyslogServer)},
        {"internet", "need_hostname", T::Dhcp, "cbNeedHostname", FLAG(Config.Dhcp.NeedHostname)},
        {"internet", "hostname", T::Dhcp, "edtDHCPHostName", TEXT(Config.Dhcp.HostName)},
        {"internet", "ip", T::Static, "edtStaticIP", TEXT(Config.Static.IPAddress)},
        {"internet", "netmask", T::Static, "edtNetMask", TEXT(Config.Static.NetMask)},
        {"internet", "gateway", T::Static, "edtGateway", TEXT(Config.Static.Gateway)},
        {"internet", "dns1", T::Static, "edtStaticPrimaryDNS", TEXT(Config.Static.PrimaryDNS)},
        {"internet", "dns2", T::Static, "edtStaticSecondaryDNS", TEXT(Config.Static.SecondaryDNS)},
        {"internet", "hostname", T::Static, "edtStaticHostname", TEXT(Config.Static.HostName)},
        {"internet", "domain", T::Static, "edtStaticDomainName", TEXT(Config.Static.DomainName)},
        {"internet", "username", T::PPPoE, "edtPPPoEUsername", TEXT(Config.PPPoE.UserName)},
        {"internet", "password", T::PPPoE, "edtPPPoEPasswd1", TEXT(Config.PPPoE.Password), "edtPPPoEPasswd2"},
        {"internet", "dns1", T::PPPoE, "edtPPPoEPrimaryDNS", TEXT(Config.PPPoE.PrimaryDNS)},
        {"internet", "dns2", T::PPPoE, "edtPPPoESecondaryDNS", TEXT(Config.PPPoE.SecondaryDNS)},
        {"internet", "hostname", T::PPPoE, "edtPPPoEHostname", TEXT(Config.PPPoE.HostName)},
        {"internet", "domain", T::PPPoE, "edtPPPoEDomainName", TEXT(Config.PPPoE.DomainName)},
        {"internet", "username", T::Dialup, "edtPPPUserName", TEXT(Config.Dialup.UserName)},
        {"internet", "password", T::Dialup, "edtPPPPassword", TEXT(Config.Dialup.Password), "edtPPPPassConfirm"},
        {"internet", "phone", T::Dialup, "edtPPPPhoneNum", TEXT(Config.Dialup.PhoneNumber)},
        {"internet", "device", T::Dialup, "edtPPPDeviceName", TEXT(Config.Dialup.DeviceName), "cbPPPModemPort"},
        {"internet", "init_string", T::Dialup, "edtModemInitStr", TEXT(Config.Dialup.InitString)},
        {"internet", "dial_on_demand", T::Dialup, "cbPPPDialOnDemand", FLAG(Config.Dialup.DialOnDemand)},
        {"internet", "timeout", T::Dialup, "edtPPPTimeout", TEXT(Config.Dialup.Timeout)},
        {"internet", "dns1", T::Dialup, "edtPPPPrimaryDNS", TEXT(Config.Dialup.PrimaryDNS)},
        {"internet", "dns2", T::Dialup, "edtPPPSecondaryDNS", TEXT(Config.Dialup.SecondaryDNS)},
        {"internet", "hostname", T::Dialup, "edtPPPHostName", TEXT(Config.Dialup.HostName)},
        {"internet", "domain", T::Dialup, "edtPPPDomainName", TEXT(Config.Dialup.DomainName)},
        {"dhcp", "server", {}, "cbDHCPServer", FLAG(Config.DHCPServer)},
        {"dhcp", "pool_size", {}, "edtDHCPPoolSize", TEXT(DhcpPoolSize)},
        {"cards", "local_driver", {}, "cbCardType1", TEXT(Card1.Driver)},
        {"cards", "local_io", {}, "edtCardAddr1", TEXT(Card1.IOAddress)},
        {"cards", "local_irq", {}, "edtCardIRQ1", TEXT(Card1.IRQ)},
        {"cards", "internet_driver", {}, "cbCardType2", TEXT(Card2.Driver), nullptr, true},
        {"cards", "internet_io", {}, "edtCardAddr2", TEXT(Card2.IOAddress), nullptr, true},
        {"cards", "internet_irq", {}, "edtCardIRQ2", TEXT(Card2.IRQ), nullptr, true},
    };
    return keys;
}

#undef TEXT
#undef FLAG

const std::vector<std::string>& AnswersSections() {
    // AnswersFileText writes the sections in this order, and ReadSections refuses names not
    // listed. A row whose section is absent here could be neither read nor written.
    static const std::vector<std::string> sections = {"lan", "admin", "logging", "internet", "dhcp", "cards"};
    return sections;
}

// A row without a type fits every type, except that the rows of the Internet card drop out for
// dial-up: "internet_driver" applies to pppoe but not to dialup.
bool KeyAppliesTo(const TAnswersKey& key, TInetType type) {
    if (key.Type && *key.Type != type) return false;
    return !key.InternetCard || type != TInetType::Dialup;
}

const TAnswersKey* KeyOfBox(const std::string& box, TInetType type) {
    for (const TAnswersKey& key : AnswersKeys()) {
        if (!KeyAppliesTo(key, type)) continue;
        // A second box leads to the same key, so a refusal at the confirmation box
        // "edtPPPoEPasswd2" is reported at "password".
        if (box == key.Box || (key.OtherBox && box == key.OtherBox)) return &key;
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
    // Reached only by a value outside the four enumerators.
    return "dhcp";
}

// Compares with the names InetTypeName gives, so reading and writing agree. The match is exact,
// which is why ParseAnswers lowers the case first; a new type must join this list as well as the
// switch above.
std::optional<TInetType> InetTypeNamed(const std::string& name) {
    for (TInetType type : {TInetType::Dhcp, TInetType::Static, TInetType::PPPoE, TInetType::Dialup})
        if (name == InetTypeName(type)) return type;
    return std::nullopt;
}

}  // namespace tamrix
