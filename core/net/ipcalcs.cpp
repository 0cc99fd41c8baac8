// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/ipcalcs.h"

#include "text/parse.h"

#include <limits>

namespace tamrix {

namespace {

// Turns dotted text into four octets and derives the network, broadcast and host range from them.
// SetAddress and SetNetmask both go through ParseQuad, which reads each piece with TryStrToInt.
// Derived values are not stored: each call works them out from AddressOctets and NetmaskOctets, so
// they follow the latest setter. The address has to be set before ClassNetmask is asked, since
// that looks at the first octet alone.
constexpr std::size_t kOctetTextCapacity = 3;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

EIPAddress EIPAddress::ForText(const std::string& text) {
    return EIPAddress("IP Address: (" + text + ") is not valid");
}

// The value is written only on success, so a failing text leaves the caller's number as it was.
// "-$10" gives -16, while "12 " fails because blanks are skipped only in front.
bool TIPAddress::TryStrToInt(const std::string& text, std::int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A lone sign or prefix, such as "-" or "0x", leaves no digits and fails here.
    if (i == text.size()) return false;

    // The magnitude may reach 2^31 for the most negative value.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return false;
        magnitude = magnitude * base + digit;
        // Tested after each digit, so the magnitude is at most 2^31 before the next multiplication
        // and the 64-bit product cannot overflow.
        if (magnitude > kLimit) return false;
    }
    if (!negative && magnitude == kLimit) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

void TIPAddress::ParseQuad(const std::string& text, TOctets& octets, TOctetTexts& texts) {
    std::string rest = Trim(text);
    for (std::size_t i = 0; i < 4; ++i) {
        std::string piece;
        if (i < 3) {
            const auto dot = rest.find('.');
            // This length limit holds for the first three pieces. The last piece takes all that
            // remains, so "1.2.3.4.5" fails in TryStrToInt, on the dot in "4.5".
            if (dot == std::string::npos || dot < 1 || dot > 3) throw EIPAddress::ForText(text);
            piece = rest.substr(0, dot);
            rest.erase(0, dot + 1);
        } else {
            piece = rest;
        }
        std::int32_t value = 0;
        if (!TryStrToInt(piece, value)) throw EIPAddress::ForText(text);
        // Stored before the range check: a caller may see the partial parse.
        octets[i] = value;
        // Addresses and netmasks share this check, so a netmask whose first octet is 0 is refused
        // too.
        if (value < (i == 0 ? 1 : 0) || value > 255) throw EIPAddress::ForText(text);
        texts[i] = piece.substr(0, kOctetTextCapacity);
    }
}

TIPAddress::TIPAddress(const std::string& text) {
    SetAddress(text);
    SetNetmask(ClassNetmask());
}

void TIPAddress::SetAddress(const std::string& text) { ParseQuad(text, AddressOctets, AddressTexts); }

void TIPAddress::SetNetmask(const std::string& text) { ParseQuad(text, NetmaskOctets, NetmaskTexts); }

std::string TIPAddress::ClassNetmask() const {
    const std::int32_t first = AddressOctets[0];
    // 10 falls in the first case and 172 in the second; the last takes everything from 192 up, 224
    // and above included.
    if (first <= 127) return "255.0.0.0";
    if (first <= 191) return "255.255.0.0";
    return "255.255.255.0";
}

std::string TIPAddress::NetmaskText() const {
    return NetmaskTexts[0] + "." + NetmaskTexts[1] + "." + NetmaskTexts[2] + "." + NetmaskTexts[3];
}

TOctets TIPAddress::NetworkOctets() const {
    TOctets result{};
    for (std::size_t i = 0; i < 4; ++i) result[i] = AddressOctets[i] & NetmaskOctets[i];
    return result;
}

TOctets TIPAddress::BroadcastOctets() const {
    TOctets result{};
    // The complement also sets the 24 bits above the octet (~255 is -256), and & 255 drops them.
    // Address octet 20 with mask octet 240 gives 20 | 15 = 31.
    for (std::size_t i = 0; i < 4; ++i) result[i] = (AddressOctets[i] | ~NetmaskOctets[i]) & 255;
    return result;
}

TOctets TIPAddress::FirstHostOctets() const {
    TOctets result = NetworkOctets();
    result[3] += 1;
    return result;
}

TOctets TIPAddress::LastHostOctets() const {
    TOctets result = BroadcastOctets();
    result[3] -= 1;
    return result;
}

std::string TIPAddress::Broadcast() const { return OctetsToText(BroadcastOctets()); }
std::string TIPAddress::Network() const { return OctetsToText(NetworkOctets()); }
std::string TIPAddress::FirstHost() const { return OctetsToText(FirstHostOctets()); }
std::string TIPAddress::LastHost() const { return OctetsToText(LastHostOctets()); }

std::int32_t TIPAddress::HostCount() const {
    const auto last = static_cast<std::uint32_t>(ToInteger(LastHostOctets()));
    const auto first = static_cast<std::uint32_t>(ToInteger(FirstHostOctets()));
    return static_cast<std::int32_t>(last - first);
}

std::int32_t TIPAddress::ToInteger(const TOctets& octets) {
    const auto bits = [](std::int32_t octet) { return static_cast<std::uint32_t>(octet); };
    const std::uint32_t joined =
        (bits(octets[0]) << 24) | (bits(octets[1]) << 16) | (bits(octets[2]) << 8) | bits(octets[3]);
    return static_cast<std::int32_t>(joined);
}

void TIPAddress::ToOctets(std::uint32_t value, TOctets& octets) {
    for (std::size_t k = 0; k < 4; ++k) octets[3 - k] = static_cast<std::int32_t>((value >> (8 * k)) & 255u);
}

TOctets TIPAddress::ToOctets(std::uint32_t value) {
    TOctets octets{};
    ToOctets(value, octets);
    return octets;
}

std::string TIPAddress::OctetsToText(const TOctets& octets) {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
           std::to_string(octets[3]);
}

}  // namespace tamrix
