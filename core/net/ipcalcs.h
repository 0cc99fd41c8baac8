// SPDX-License-Identifier: GPL-3.0-or-later
// An IPv4 address with its netmask, and the values derived from them.
// All arithmetic is octet by octet: nothing carries from one octet into the
// next, so derived results can hold 256 or -1 in the last octet, and a
// netmask is never checked for being contiguous.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tamrix {

// Four octets, index 0 the most significant. Signed and wider than a byte
// because derived values (first host, last host) step outside 0..255.
using TOctets = std::array<std::int32_t, 4>;
// The octets as typed, each cut to its first 3 characters.
using TOctetTexts = std::array<std::string, 4>;

class EIPAddress : public std::runtime_error {
public:
    explicit EIPAddress(const std::string& message) : std::runtime_error(message) {}
    // The error for a bad text: "IP Address: (" + text + ") is not valid",
    // quoting the text exactly as it was given, blanks included.
    static EIPAddress ForText(const std::string& text);
};

class TIPAddress {
public:
    // Sets the address and then its class netmask; throws EIPAddress.
    explicit TIPAddress(const std::string& text);

    // Both throw EIPAddress; on failure the fields keep what was parsed so far.
    void SetAddress(const std::string& text);
    void SetNetmask(const std::string& text);

    std::string ClassNetmask() const;
    std::string NetmaskText() const;
    std::string Broadcast() const;
    std::string Network() const;
    std::string FirstHost() const;
    std::string LastHost() const;
    // Last host minus first host as 32-bit values, wrapping.
    std::int32_t HostCount() const;

    TOctets NetworkOctets() const;
    TOctets BroadcastOctets() const;
    TOctets FirstHostOctets() const;
    TOctets LastHostOctets() const;

    // Parses dotted text into the two arrays it is given (and nothing else),
    // writing each octet as soon as it is read. Throws EIPAddress.
    static void ParseQuad(const std::string& text, TOctets& octets, TOctetTexts& texts);
    // Joins the octets into 32 bits (bits past bit 31 lost, a negative last
    // octet sets every bit), read as a signed value.
    static std::int32_t ToInteger(const TOctets& octets);
    static void ToOctets(std::uint32_t value, TOctets& octets);
    static TOctets ToOctets(std::uint32_t value);
    // Dotted signed decimal, e.g. "10.0.0.-1".
    static std::string OctetsToText(const TOctets& octets);

    // The ordinary integer conversion of a text: leading blanks, one optional
    // sign, then decimal digits, or hexadecimal digits after "$", "x", "X",
    // "0x" or "0X". Anything else, an empty text or a value outside the
    // signed 32-bit range fails.
    static bool TryStrToInt(const std::string& text, std::int32_t& value);

    TOctets AddressOctets{};
    TOctetTexts AddressTexts;
    TOctets NetmaskOctets{};
    TOctetTexts NetmaskTexts;
};

}  // namespace tamrix
