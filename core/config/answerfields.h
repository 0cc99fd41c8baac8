// SPDX-License-Identifier: GPL-3.0-or-later
// The answers the pages hold, each by a name of its own: what a page's
// refusal names as the answer to mend (and the answers it empties), and what
// each key of the answers file stands for. The window shows each in a box of
// its own; which box is the window's to say. Types only.
#pragma once

namespace tamrix {

enum class TAnswerField {
    LocalIP,
    LocalNetmask,
    AdminPassword,
    AdminConfirm,  // the admin password typed again
    SyslogServer,
    DhcpNeedHostname,
    DhcpHostName,
    StaticIP,
    StaticNetMask,
    StaticGateway,
    StaticPrimaryDNS,
    StaticSecondaryDNS,
    StaticHostName,
    StaticDomainName,
    PPPoEUserName,
    PPPoEPassword,
    PPPoEConfirm,
    PPPoEPrimaryDNS,
    PPPoESecondaryDNS,
    PPPoEHostName,
    PPPoEDomainName,
    DialupUserName,
    DialupPassword,
    DialupConfirm,
    DialupPhoneNumber,
    DialupModemPort,  // the port chosen from the list, which fills in the device name
    DialupDeviceName,
    DialupInitString,
    DialupDialOnDemand,
    DialupTimeout,
    DialupPrimaryDNS,
    DialupSecondaryDNS,
    DialupHostName,
    DialupDomainName,
    DHCPServer,
    DhcpPoolSize,
    Card1Driver,
    Card1IOAddress,
    Card1IRQ,
    Card2Driver,
    Card2IOAddress,
    Card2IRQ,
};

// The last of them, for walking them all.
inline constexpr TAnswerField kLastAnswerField = TAnswerField::Card2IRQ;

}  // namespace tamrix
