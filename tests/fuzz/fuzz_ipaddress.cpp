// SPDX-License-Identifier: GPL-3.0-or-later
// The integer conversion and the dotted-quad reader: whatever is typed, they
// answer or refuse without a fault, an accepted text reads back the same once
// printed, and the derived values agree with the integer form.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "net/ipcalcs.h"

using tamrix::EIPAddress;
using tamrix::TIPAddress;
using tamrix::TOctets;
using tamrix::TOctetTexts;
using tamrix::fuzz::Shown;

namespace {

std::string Hex(std::int64_t magnitude) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    do {
        text.insert(text.begin(), digits[magnitude % 16]);
        magnitude /= 16;
    } while (magnitude != 0);
    return text;
}

void CheckInteger(const std::string& text) {
    std::int32_t value = 0;
    if (!TIPAddress::TryStrToInt(text, value)) return;
    // Every accepted value reads back from its decimal and hexadecimal forms.
    const std::int64_t wide = value;
    const std::string sign = wide < 0 ? "-" : "";
    const std::int64_t magnitude = wide < 0 ? -wide : wide;
    for (const std::string& form : {std::to_string(value), sign + "$" + Hex(magnitude), sign + "0x" + Hex(magnitude)}) {
        std::int32_t again = 0;
        FUZZ_CHECK(TIPAddress::TryStrToInt(form, again) && again == value,
                   Shown(text) + " gave " + std::to_string(value) + ", but " + Shown(form) + " does not");
    }
}

bool Parses(const std::string& text, TOctets& octets, TOctetTexts& texts) {
    try {
        TIPAddress::ParseQuad(text, octets, texts);
        return true;
    } catch (const EIPAddress& error) {
        // what() is a C string: a NUL byte typed into the text ends it there.
        const std::string message = "IP Address: (" + text + ") is not valid";
        FUZZ_CHECK(error.what() == message.substr(0, message.find('\0')),
                   "message for " + Shown(text) + ": " + Shown(error.what()));
        return false;
    }
}

void CheckQuad(const std::string& text) {
    TOctets octets{};
    TOctetTexts texts;
    if (!Parses(text, octets, texts)) return;
    FUZZ_CHECK(octets[0] >= 1 && octets[0] <= 255, Shown(text));
    for (const std::int32_t octet : octets) FUZZ_CHECK(octet >= 0 && octet <= 255, Shown(text));
    for (const std::string& piece : texts) FUZZ_CHECK(!piece.empty() && piece.size() <= 3, Shown(text));

    const std::string printed = TIPAddress::OctetsToText(octets);
    TOctets again{};
    TOctetTexts againTexts;
    FUZZ_CHECK(Parses(printed, again, againTexts) && again == octets,
               Shown(text) + " printed as " + Shown(printed) + " does not read back the same");
    FUZZ_CHECK(TIPAddress::ToOctets(static_cast<std::uint32_t>(TIPAddress::ToInteger(octets))) == octets,
               Shown(printed) + " does not survive its integer form");

    // The derived values, with the text as address and as netmask.
    TIPAddress address(printed);
    address.SetNetmask(text);
    const TOctets first = address.FirstHostOctets();
    const TOctets last = address.LastHostOctets();
    FUZZ_CHECK(
        address.FirstHost() == TIPAddress::OctetsToText(first) && address.LastHost() == TIPAddress::OctetsToText(last),
        Shown(text));
    const auto span = static_cast<std::uint32_t>(TIPAddress::ToInteger(last)) -
                      static_cast<std::uint32_t>(TIPAddress::ToInteger(first));
    FUZZ_CHECK(address.HostCount() == static_cast<std::int32_t>(span), Shown(text));
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t network = address.NetworkOctets()[i];
        const std::int32_t broadcast = address.BroadcastOctets()[i];
        FUZZ_CHECK(network >= 0 && network <= broadcast && broadcast <= 255, Shown(text));
    }
    (void)address.NetmaskText();
    (void)address.ClassNetmask();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckInteger(text);
    CheckQuad(text);
    return 0;
}
