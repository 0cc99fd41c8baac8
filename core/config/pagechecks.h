// SPDX-License-Identifier: GPL-3.0-or-later
// The checks that hold the user on a page, and what the LAN and DHCP pages
// make of their boxes when they are left. A refusal names the answer to
// mend: the window shows it as a message box and puts the focus on that
// answer's box; tamrix-mkdisk prints the same text beside its answers-file key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/answerfields.h"
#include "config/configfile.h"
#include "net/lanfigures.h"

namespace tamrix {

class TModuleConf;

// The caption of the program's message boxes, and the application's title.
inline constexpr char kProgramCaption[] = "Tamrix Disk Creator";

// Why a page keeps the user there.
struct TPageRefusal {
    std::string Message;
    std::string Caption;
    TAnswerField Focus;                 // the answer to mend, where the user starts again
    std::vector<TAnswerField> Emptied;  // the answers a failed comparison empties
};
using TPageCheck = std::optional<TPageRefusal>;

// The longest administration password the router can check: crypt takes
// phrases shorter than 512 bytes.
inline constexpr std::size_t kLongestAdminPassword = 511;

// The administration password and its confirmation, as typed (blanks count).
// hashKept: the pages already hold the password's hash (from loaded settings
// or an opened disk), which two empty boxes keep.
TPageCheck CheckAdminPassword(const std::string& password, const std::string& confirm, bool hashKept = false);

struct TPPPoEBoxes {
    std::string UserName, Password, Confirm, PrimaryDNS;
};
TPageCheck CheckPPPoEBoxes(const TPPPoEBoxes& boxes);

struct TDialupBoxes {
    std::string UserName, Password, Confirm, DeviceName;
};
TPageCheck CheckDialupBoxes(const TDialupBoxes& boxes);

// The log server on the Logging page: an IP address or a host name, or
// nothing (an empty box sends no logs).
TPageCheck CheckSyslogServer(const std::string& server);

// The addresses and names on the page of the chosen Internet type, trimmed
// as the configuration file takes them, in the page's order: a gateway or
// name server must be an IP address, a host or domain name a valid DNS name.
// An empty box is not checked (the router then goes without it), and the
// DHCP host name only when the page asks for it. Runs after the page's own
// checks (CheckPPPoEBoxes, CheckDialupBoxes), whose messages come first.
TPageCheck CheckInternetNames(const TConfigAnswers& answers);

// The device name that a choice of the modem port list (0 for COM1) puts in the device box.
std::string ModemDeviceName(int portIndex);

// What tabbing through the static page's boxes fills in: the class netmask
// of the address into an empty netmask box, and the network's first host
// into an empty gateway box. Nothing when the box already holds text or the
// address (or, for the gateway, the netmask) is not valid.
std::optional<std::string> StaticNetmaskFill(const std::string& address, const std::string& netmask);
std::optional<std::string> StaticGatewayFill(const std::string& address, const std::string& netmask,
                                             const std::string& gateway);

// One network card as the card page leaves it.
struct TCardBoxes {
    std::string Driver;     // lower-cased and trimmed
    std::string IOAddress;  // lower-cased and trimmed, "0x" in front when longer than 2 and not "?x..."
    std::int32_t Index = -1;
};
TCardBoxes NormalisedCard(const std::string& driver, const std::string& ioAddress, const TModuleConf* catalogue);
// The driver must be in the catalogue; cardNumber is 1 (local) or 2 (Internet).
TPageCheck CheckCardDriver(const TCardBoxes& card, int cardNumber);

// The most characters the card boxes take (the I/O address with its "0x"); an
// answers file is held to the same.
inline constexpr std::size_t kCardIOAddressLength = 5;
inline constexpr std::size_t kCardIRQLength = 2;

// The card boxes take only digits, since both become module options on the
// router: hexadecimal for the I/O address (after an optional "0x"), decimal
// or "0x" and hexadecimal for the IRQ. Empty is fine: the value is optional.
bool IsCardIOAddress(const std::string& normalisedAddress);
bool IsCardIRQ(const std::string& irq);
TPageCheck CheckCardValues(const std::string& normalisedAddress, const std::string& irq, int cardNumber);
// The card's values as typed, against the boxes' lengths.
TPageCheck CheckCardLengths(const std::string& typedAddress, const std::string& typedIRQ, int cardNumber);

// The LAN page as it is left: a refused address goes back to the default,
// the netmask follows the address as on leaving its box, and the derived
// figures belong to the two.
inline constexpr char kDefaultLocalIP[] = "192.168.0.1";
inline constexpr char kDefaultLocalNetmask[] = "255.255.255.0";
struct TLanPage {
    std::string LocalIP, LocalNetmask;
    std::string Broadcast, Network, FirstHost, LastHost;
    std::int32_t HostCount = 0;
};
TLanPage CompleteLanPage(const std::string& localIP, const std::string& localNetmask);
// The DHCP pool worked out for that LAN from the pool-size box's text.
TDhcpPool CompleteDhcpPage(const TLanPage& lan, const std::string& typedSize);

}  // namespace tamrix
