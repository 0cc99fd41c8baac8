// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/pagechecks.h"

#include <initializer_list>

#include "config/modulelist.h"

#include "catalogue/netmods.h"
#include "net/ipcalcs.h"
#include "net/netnames.h"
#include "text/parse.h"

namespace tamrix {
namespace {

// Checks what the user typed on the setup pages and works out the values that some pages derive
// from it. Each check returns nothing when it passes and otherwise a refusal for the first fault
// it meets, carrying the message, the caption, the answer to focus and the answers to empty. Card
// boxes pass through NormalisedCard before the driver and value checks, which rely on its index,
// lower case and "0x" prefix; the length check takes the text as typed. CompleteDhcpPage builds on
// the page that CompleteLanPage returns. Nothing is kept between calls.
const char kPPPoECaption[] = "PPPoE Configration Error";
const char kPPPCaption[] = "PPP Configuration Error";

// Text of nothing but blanks counts as missing here. The text itself is left untrimmed, so later
// comparisons still see its blanks.
bool IsBlank(const std::string& text) { return Trim(text).empty(); }

// Without a fourth argument no box is emptied; the password checks pass both boxes when the two
// entries differ.
TPageRefusal Refusal(const char* caption, const std::string& message, TAnswerField focus,
                     std::vector<TAnswerField> emptied = {}) {
    return TPageRefusal{message, caption, focus, std::move(emptied)};
}

// Turns the exception of a malformed address into an empty result, so callers can test for it.
// Anything other than EIPAddress still propagates.
std::optional<TIPAddress> TryAddress(const std::string& text) {
    try {
        return TIPAddress(text);
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
}

// Plain ASCII ranges, so the result depends on neither the locale nor the sign of char.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// True when no characters remain from `from` on. The card checks rely on this to accept an empty
// box, and must themselves refuse a bare "0x".
template <class Pred>
bool AllOf(const std::string& text, std::size_t from, Pred pred) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (!pred(text[i])) return false;
    return true;
}

// The answer of card 1 or card 2.
TAnswerField CardField(int cardNumber, TAnswerField card1, TAnswerField card2) {
    // Any number other than 1 selects the second card's answer.
    return cardNumber == 1 ? card1 : card2;
}

// What a box of names or addresses must hold, with the label it stands
// beside on its page and an example of the right form.
enum class TNameForm { Address, Name, AddressOrName };
// Text points at the caller's string and is not a copy, so that string must live until
// CheckNameBoxes returns.
struct TNameBox {
    TAnswerField Field;
    const char* Label;
    TNameForm Form;
    const char* Example;
    const std::string* Text;
};

// Builds the refusal for a box; `value` is the trimmed text, so the quotation shows exactly what
// was tested.
std::string FormMessage(const TNameBox& box, const std::string& value) {
    std::string quoted = std::string("The ") + box.Label + " \"" + value + "\" ";
    switch (box.Form) {
        case TNameForm::Address:
            return quoted + "is not an IP address. Enter four numbers from 0 to 255 with dots between them, such as " +
                   box.Example + ".";
        case TNameForm::Name:
            return quoted +
                   "is not a valid name. Use letters, digits and hyphens, with dots between the parts, such as " +
                   box.Example + ".";
        case TNameForm::AddressOrName:
            return quoted + "is neither an IP address nor a host name. Enter the log server's address, such as " +
                   box.Example + ", or its name, such as loghost.example.org.";
    }
    // Reached only if Form holds none of the three named values; the bare opening words are then
    // the whole message.
    return quoted;
}

bool HasForm(TNameForm form, const std::string& value) {
    switch (form) {
        case TNameForm::Address: return IsIPv4Address(value);
        case TNameForm::Name: return IsDnsName(value);
        case TNameForm::AddressOrName: return IsIPv4Address(value) || IsDnsName(value);
    }
    return false;
}

// Boxes are tested in list order and the first bad one ends the check, so each caller lists them
// in the order of its page. A box that is empty after trimming passes, whatever its form.
TPageCheck CheckNameBoxes(const char* caption, std::initializer_list<TNameBox> boxes) {
    for (const TNameBox& box : boxes) {
        const std::string value = Trim(*box.Text);
        if (!value.empty() && !HasForm(box.Form, value))
            return TPageRefusal{FormMessage(box, value), caption, box.Field, {}};
    }
    return std::nullopt;
}

constexpr TNameForm kAddress = TNameForm::Address;
constexpr TNameForm kName = TNameForm::Name;
const char kServerExample[] = "192.0.2.53";
const char kHostExample[] = "tamrix";
const char kDomainExample[] = "example.org";

}  // namespace

// The size is counted in bytes, so a character that takes several bytes uses up more of the limit:
// 511 bytes pass and 512 are refused. The comparison comes before the length, so two differing
// long entries are reported as a mismatch.
TPageCheck CheckAdminPassword(const std::string& password, const std::string& confirm, bool hashKept) {
    // Both boxes must be empty to keep the hash. If only the confirmation holds text, the next
    // test refuses the empty password.
    if (hashKept && password.empty() && confirm.empty()) return std::nullopt;
    // Blanks are a password like any other; only an empty box is refused.
    if (password.empty()) return Refusal(kProgramCaption, "You must supply a password.", TAnswerField::AdminPassword);
    if (password != confirm)
        return Refusal(kProgramCaption, "The supplied passwords do not match.", TAnswerField::AdminPassword,
                       {TAnswerField::AdminPassword, TAnswerField::AdminConfirm});
    // The router checks a login with the C library's crypt, which takes no longer phrase.
    if (password.size() > kLongestAdminPassword)
        return Refusal(kProgramCaption,
                       "The supplied password is too long. The router accepts passwords of at most " +
                           std::to_string(kLongestAdminPassword) + " bytes.",
                       TAnswerField::AdminPassword);
    return std::nullopt;
}

// Missing answers are reported before differing passwords. Unlike the administration password, one
// made only of blanks is refused here. The name server is only tested for being there;
// CheckInternetNames tests its form.
TPageCheck CheckPPPoEBoxes(const TPPPoEBoxes& b) {
    if (IsBlank(b.UserName))
        return Refusal(kPPPoECaption, "You must supply your PPPoE Username.", TAnswerField::PPPoEUserName);
    if (IsBlank(b.Password))
        return Refusal(kPPPoECaption, "You must supply your PPPoE Password.", TAnswerField::PPPoEPassword);
    if (IsBlank(b.PrimaryDNS))
        return Refusal(kPPPoECaption, "You must supply at least 1 DNS Server.", TAnswerField::PPPoEPrimaryDNS);
    // Compares the untrimmed texts, so "abc" and "abc " differ.
    if (b.Password != b.Confirm)
        return Refusal(kPPPoECaption, "The supplied passwords do not match", TAnswerField::PPPoEPassword,
                       {TAnswerField::PPPoEPassword, TAnswerField::PPPoEConfirm});
    return std::nullopt;
}

TPageCheck CheckDialupBoxes(const TDialupBoxes& b) {
    if (IsBlank(b.UserName))
        return Refusal(kPPPCaption, "You must supply your PPP Username.", TAnswerField::DialupUserName);
    if (IsBlank(b.Password))
        return Refusal(kPPPCaption, "You must supply your PPP Password.", TAnswerField::DialupPassword);
    if (b.Password != b.Confirm)
        return Refusal(kPPPCaption, "The supplied passwords do not match.", TAnswerField::DialupPassword,
                       {TAnswerField::DialupPassword, TAnswerField::DialupConfirm});
    // The focus goes to the port list and not the device box, because choosing a port there fills
    // in the name, as the message says.
    if (IsBlank(b.DeviceName))
        return Refusal(kPPPCaption,
                       "You must supply a device name for the modem.  If unsure, select a COM port from the drop "
                       "down list and the appropriate device name will be entered for you.",
                       TAnswerField::DialupModemPort);
    return std::nullopt;
}

// One box in the table is enough to share the trimming, the empty-box rule and the wording with
// the Internet pages.
TPageCheck CheckSyslogServer(const std::string& server) {
    return CheckNameBoxes(kProgramCaption, {{TAnswerField::SyslogServer, "Syslog Server Address",
                                             TNameForm::AddressOrName, "192.168.0.2", &server}});
}

// Only the answers of the chosen Internet type are looked at, so bad text left on another type's
// page cannot hold the user here.
TPageCheck CheckInternetNames(const TConfigAnswers& a) {
    switch (a.InetType) {
        case TInetType::Dhcp:
            // A host name that is not asked for is not checked, even if it is malformed.
            if (!a.Dhcp.NeedHostname) return std::nullopt;
            return CheckNameBoxes(kProgramCaption,
                                  {{TAnswerField::DhcpHostName, "Hostname", kName, kHostExample, &a.Dhcp.HostName}});
        case TInetType::Static: {
            const auto& s = a.Static;
            return CheckNameBoxes(
                kProgramCaption,
                {{TAnswerField::StaticGateway, "Gateway", kAddress, "192.0.2.1", &s.Gateway},
                 {TAnswerField::StaticPrimaryDNS, "Nameserver 1", kAddress, kServerExample, &s.PrimaryDNS},
                 {TAnswerField::StaticSecondaryDNS, "Nameserver 2", kAddress, kServerExample, &s.SecondaryDNS},
                 {TAnswerField::StaticHostName, "Hostname", kName, kHostExample, &s.HostName},
                 {TAnswerField::StaticDomainName, "Domain", kName, kDomainExample, &s.DomainName}});
        }
        case TInetType::PPPoE: {
            const auto& p = a.PPPoE;
            return CheckNameBoxes(
                kPPPoECaption,
                {{TAnswerField::PPPoEPrimaryDNS, "Nameserver 1", kAddress, kServerExample, &p.PrimaryDNS},
                 {TAnswerField::PPPoESecondaryDNS, "Nameserver 2", kAddress, kServerExample, &p.SecondaryDNS},
                 {TAnswerField::PPPoEHostName, "Hostname", kName, kHostExample, &p.HostName},
                 {TAnswerField::PPPoEDomainName, "Domain", kName, kDomainExample, &p.DomainName}});
        }
        case TInetType::Dialup: {
            const auto& p = a.Dialup;
            return CheckNameBoxes(
                kPPPCaption,
                {{TAnswerField::DialupPrimaryDNS, "Nameserver 1", kAddress, kServerExample, &p.PrimaryDNS},
                 {TAnswerField::DialupSecondaryDNS, "Nameserver 2", kAddress, kServerExample, &p.SecondaryDNS},
                 {TAnswerField::DialupHostName, "Hostname", kName, kHostExample, &p.HostName},
                 {TAnswerField::DialupDomainName, "Domain", kName, kDomainExample, &p.DomainName}});
        }
    }
    // A type without a case above passes unchecked.
    return std::nullopt;
}

// The port numbers differ by one: index 0 (COM1) gives "/dev/ttyS0" and index 2 (COM3) gives
// "/dev/ttyS2".
std::string ModemDeviceName(int portIndex) { return "/dev/ttyS" + std::to_string(portIndex); }

std::optional<std::string> StaticNetmaskFill(const std::string& address, const std::string& netmask) {
    // The box is not trimmed here, so one holding only blanks counts as filled and is left alone.
    if (!netmask.empty()) return std::nullopt;
    const std::optional<TIPAddress> ip = TryAddress(address);
    if (!ip) return std::nullopt;
    return ip->NetmaskText();
}

std::optional<std::string> StaticGatewayFill(const std::string& address, const std::string& netmask,
                                             const std::string& gateway) {
    if (!gateway.empty()) return std::nullopt;
    std::optional<TIPAddress> ip = TryAddress(address);
    if (!ip) return std::nullopt;
    try {
        ip->SetNetmask(netmask);
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
    return ip->FirstHost();
}

TCardBoxes NormalisedCard(const std::string& driver, const std::string& ioAddress, const TModuleConf* catalogue) {
    TCardBoxes card;
    card.Driver = Trim(LowerCase(driver));
    // Lower-casing comes before the prefix test, so "0X300" becomes "0x300" and gets no second
    // prefix. "300" becomes "0x300", while "30" is too short and stays as typed. The length test
    // also guards the look at the second character.
    card.IOAddress = Trim(LowerCase(ioAddress));
    // Three or more characters are a hexadecimal port number; the router's
    // module options want it with its prefix.
    if (card.IOAddress.size() > 2 && card.IOAddress[1] != 'x') card.IOAddress.insert(0, "0x");
    // Without a catalogue the index is -1, and CheckCardDriver then refuses any driver.
    card.Index = catalogue ? catalogue->IndexOf(card.Driver) : -1;
    return card;
}

TPageCheck CheckCardDriver(const TCardBoxes& card, int cardNumber) {
    if (card.Index >= 0) return std::nullopt;
    const std::string number = std::to_string(cardNumber);
    // An empty box and an unknown driver fail the same index test but get different messages.
    const std::string message = card.Driver.empty()
                                    ? "You must specify a driver for network card " + number + "."
                                    : "The specified driver for network card " + number + " is not available";
    return TPageRefusal{
        message, kProgramCaption, CardField(cardNumber, TAnswerField::Card1Driver, TAnswerField::Card2Driver), {}};
}

// Expects the lower-case prefix of NormalisedCard: "0X300" fails because X is no hexadecimal
// digit. "0x300", "300" and an empty address pass; "0x" without digits does not.
bool IsCardIOAddress(const std::string& address) {
    const std::size_t digits = address.rfind("0x", 0) == 0 ? 2 : 0;
    if (digits == 2 && address.size() == 2) return false;
    return AllOf(address, digits, IsHexDigit);
}

// The module list itself writes "0x0" for an IRQ that one card of a shared driver leaves out.
bool IsCardIRQ(const std::string& irq) {
    // The prefix decides the number base: "0x0" and "0xb" pass, and so do "11" and an empty box,
    // but "b" and a bare "0x" are refused.
    if (irq.rfind("0x", 0) == 0) return irq.size() > 2 && AllOf(irq, 2, IsHexDigit);
    return AllOf(irq, 0, IsDecimalDigit);
}

// The address is tested first, so when both values are bad only the address is reported.
TPageCheck CheckCardValues(const std::string& address, const std::string& irq, int cardNumber) {
    const std::string number = std::to_string(cardNumber);
    if (!IsCardIOAddress(address))
        return TPageRefusal{"The IO address of network card " + number + " must be a hexadecimal number.",
                            kProgramCaption,
                            CardField(cardNumber, TAnswerField::Card1IOAddress, TAnswerField::Card2IOAddress),
                            {}};
    if (!IsCardIRQ(irq))
        return TPageRefusal{"The IRQ of network card " + number + " must be a number.",
                            kProgramCaption,
                            CardField(cardNumber, TAnswerField::Card1IRQ, TAnswerField::Card2IRQ),
                            {}};
    return std::nullopt;
}

// Measures the trimmed text before any prefix is added. "0x300" just fits the five characters. An
// IRQ of three characters is refused unless it is exactly "0x0", so "0x1" does not pass.
TPageCheck CheckCardLengths(const std::string& address, const std::string& irq, int cardNumber) {
    const std::string number = std::to_string(cardNumber);
    if (Trim(address).size() > kCardIOAddressLength)
        return TPageRefusal{"The IO address of network card " + number + " takes at most " +
                                std::to_string(kCardIOAddressLength) + " characters.",
                            kProgramCaption,
                            CardField(cardNumber, TAnswerField::Card1IOAddress, TAnswerField::Card2IOAddress),
                            {}};
    // The box holds the module list's own placeholder whole, as the program put it there.
    if (Trim(irq).size() > kCardIRQLength && Trim(irq) != kUnsetCardValue)
        return TPageRefusal{
            "The IRQ of network card " + number + " takes at most " + std::to_string(kCardIRQLength) + " digits.",
            kProgramCaption,
            CardField(cardNumber, TAnswerField::Card1IRQ, TAnswerField::Card2IRQ),
            {}};
    return std::nullopt;
}

TLanPage CompleteLanPage(const std::string& localIP, const std::string& localNetmask) {
    TLanPage page;
    std::optional<TIPAddress> address = TryAddress(localIP);
    // From here on the address holds a value, which the lines below dereference without a test.
    if (!address) address.emplace(kDefaultLocalIP);
    TakeLanNetmask(*address, localNetmask);
    // Written as the router's tools read them back.
    page.LocalIP = NormalAddressText(*address);
    page.LocalNetmask = NormalNetmaskText(*address);
    page.Broadcast = address->Broadcast();
    page.Network = address->Network();
    page.FirstHost = address->FirstHost();
    page.LastHost = address->LastHost();
    page.HostCount = address->HostCount();
    return page;
}

// Expects a page from CompleteLanPage, whose address and netmask are already in normal form. An
// EIPAddress raised here is not caught and reaches the caller.
TDhcpPool CompleteDhcpPage(const TLanPage& lan, const std::string& typedSize) {
    TIPAddress address(lan.LocalIP);
    address.SetNetmask(lan.LocalNetmask);
    return DhcpPool(address, typedSize);
}

}  // namespace tamrix
