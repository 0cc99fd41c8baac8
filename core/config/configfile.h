// SPDX-License-Identifier: GPL-3.0-or-later
// The router's configuration file "tamrix.cfg": KEY=VALUE lines that the
// router's start-up scripts read at boot, built from the wizard's answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/adminpassword.h"

namespace tamrix {

enum class TInetType { Dhcp, Static, PPPoE, Dialup };

// The answers as the pages hold them, untrimmed: the builder applies the
// trimming and lower-casing each line asks for.
struct TConfigAnswers {
    // LAN page; the broadcast and network are the labels derived from the address.
    std::string LocalIP;
    std::string LocalNetmask;
    std::string LocalBroadcast;
    std::string LocalNetwork;
    TAdminPassword AdminPassword;  // as typed, or as the hash kept
    std::string SyslogServer;

    TInetType InetType = TInetType::Dhcp;

    struct {
        bool NeedHostname = false;
        std::string HostName;
    } Dhcp;
    struct {
        std::string IPAddress, NetMask, PrimaryDNS, SecondaryDNS, DomainName, HostName, Gateway;
    } Static;
    struct {
        std::string UserName, Password, PrimaryDNS, SecondaryDNS, DomainName, HostName;
    } PPPoE;
    struct {
        std::string UserName, Password, PhoneNumber, DeviceName, InitString;
        bool DialOnDemand = false;
        std::string Timeout;
        std::string PrimaryDNS, SecondaryDNS, DomainName, HostName;
    } Dialup;

    bool DHCPServer = false;
    std::string DhcpStartIP;
    std::string DhcpEndIP;
};

// PPPoE and dial-up disks carry the package list.
bool NeedsPPP(TInetType type);

// The address of the router's dial-up peer: the LAN address with its last
// octet one higher, or one lower when the router holds the LAN's last host
// or when one higher would leave the octet range. Throws EIPAddress for an
// address or netmask that is not a dotted quad.
std::string NeighbourAddress(const std::string& localIP, const std::string& localNetmask);

// A value as it is written after "KEY=": bare when it is made only of
// bytes a shell reads literally (letters, digits and ._-/:@,+%=; so also
// when empty), otherwise in single quotes with each ' written as '\''.
// Sourcing the line then gives back the value exactly, and nothing in it
// runs on the router.
std::string ShellValue(std::string_view value);

// The lines of the file, in order, without line ends; every value as
// ShellValue writes it, the modem init string always in single quotes. Throws EIPAddress as
// NeighbourAddress does for a dial-up disk.
std::vector<std::string> ConfigLines(const TConfigAnswers& answers);

}  // namespace tamrix
