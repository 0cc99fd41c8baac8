// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/ipcalcs.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

// Table-driven tests that pin down how TIPAddress parses dotted addresses and works out network
// figures from them. A text is parsed into four signed octets plus their texts, the constructor
// applies a netmask chosen by the first octet, and SetNetmask can replace it. The network,
// broadcast and host values then follow octet by octet, and HostCount is a difference of two
// 32-bit integers. The octets may leave the range 0 to 255, and several expected values depend on
// that, so the odd-looking results are part of the contract.
struct NetCase {
    const char* address;
    const char* netmask;  // nullptr: keep the class netmask
    const char* network;
    const char* broadcast;
    const char* firstHost;
    const char* lastHost;
    std::int32_t hostCount;
};

TEST(TIPAddress, DerivesNetworkValuesOctetByOctet) {
    const NetCase cases[] = {
        {"192.168.0.1", "255.255.255.0", "192.168.0.0", "192.168.0.255", "192.168.0.1", "192.168.0.254", 253},
        {"172.16.0.1", nullptr, "172.16.0.0", "172.16.255.255", "172.16.0.1", "172.16.255.254", 65533},
        {"10.1.2.3", nullptr, "10.0.0.0", "10.255.255.255", "10.0.0.1", "10.255.255.254", 16777213},
        // No carry or borrow: the last octet runs out of range.
        {"10.0.0.0", "255.255.255.255", "10.0.0.0", "10.0.0.0", "10.0.0.1", "10.0.0.-1", -167772162},
        {"10.0.0.255", "255.255.255.255", "10.0.0.255", "10.0.0.255", "10.0.0.256", "10.0.0.254", -2},
        // A netmask is never checked for being contiguous.
        {"192.168.7.9", "255.0.255.0", "192.0.7.0", "192.255.7.255", "192.0.7.1", "192.255.7.254", 16711933},
        {"192.168.0.77", "255.255.255.192", "192.168.0.64", "192.168.0.127", "192.168.0.65", "192.168.0.126", 61},
        {"200.1.1.1", "1.0.0.0", "0.0.0.0", "254.255.255.255", "0.0.0.1", "254.255.255.254", -16777219},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " / " + (c.netmask ? c.netmask : "class"));
        TIPAddress ip(c.address);
        // Rows without a netmask skip this call and so check the one the constructor applied.
        if (c.netmask) ip.SetNetmask(c.netmask);
        EXPECT_EQ(ip.Network(), c.network);
        EXPECT_EQ(ip.Broadcast(), c.broadcast);
        EXPECT_EQ(ip.FirstHost(), c.firstHost);
        EXPECT_EQ(ip.LastHost(), c.lastHost);
        EXPECT_EQ(ip.HostCount(), c.hostCount);
    }
}

TEST(TIPAddress, TakesTheClassNetmaskOfTheFirstOctet) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.0.0.0", "255.0.0.0"},
        {"127.0.0.1", "255.0.0.0"},
        {"128.0.0.1", "255.255.0.0"},
        {"191.255.0.1", "255.255.0.0"},
        {"192.0.0.1", "255.255.255.0"},
        {"224.0.0.1", "255.255.255.0"},
        {"255.255.255.255", "255.255.255.0"},
    };
    for (const auto& [address, netmask] : cases) {
        const TIPAddress ip(address);
        EXPECT_EQ(ip.ClassNetmask(), netmask) << address;
        EXPECT_EQ(ip.NetmaskText(), netmask) << address;  // the constructor applied it
    }
}

// The number comes from the whole piece, but the kept text is cut to three characters: "0x0ff"
// yields 255 and "0x0". Blanks around the whole address are dropped, while a blank at the start of
// a later piece stays in its text.
TEST(TIPAddress, ParseQuadAcceptsWhatTheIntegerConversionAccepts) {
    struct Case {
        const char* text;
        TOctets octets;
        TOctetTexts texts;
    };
    const Case cases[] = {
        {"192.168.0.1", {192, 168, 0, 1}, {"192", "168", "0", "1"}},
        {" \t192.168.0.1\r\n ", {192, 168, 0, 1}, {"192", "168", "0", "1"}},
        {"1.2.3.0004", {1, 2, 3, 4}, {"1", "2", "3", "000"}},  // the last piece may be long
        {"1. 2.3.4", {1, 2, 3, 4}, {"1", " 2", "3", "4"}},     // leading blanks of a piece
        {"$a.x1.0X2.0x0ff", {10, 1, 2, 255}, {"$a", "x1", "0X2", "0x0"}},
        {"+1.-0.+0.255", {1, 0, 0, 255}, {"+1", "-0", "+0", "255"}},
        {"1.0.0.0", {1, 0, 0, 0}, {"1", "0", "0", "0"}},
        {"255.255.255.255", {255, 255, 255, 255}, {"255", "255", "255", "255"}},
        {"010.1.1.1", {10, 1, 1, 1}, {"010", "1", "1", "1"}},  // decimal, never octal
    };
    for (const auto& c : cases) {
        TOctets octets{};
        TOctetTexts texts;
        TIPAddress::ParseQuad(c.text, octets, texts);
        EXPECT_EQ(octets, c.octets) << c.text;
        EXPECT_EQ(texts, c.texts) << c.text;
    }
}

TEST(TIPAddress, RefusesBadTextQuotingItAsGiven) {
    const char* bad[] = {
        "",          "   ",      "0.1.2.3",   "0.0.0.0",    "1234.1.1.1",        ".1.1.1",
        "1..1.1",    "1.2.3.",   "1.2.3.4.5", "1.2.3",      "256.1.1.1",         "1.256.1.1",
        "1.1.1.256", "1.-1.1.1", "1 .2.3.4",  "1.2.3.4 x",  "a.b.c.d",           "1.2.3.4x",
        "$.1.1.1",   "0x.1.1.1", "--1.1.1.1", "1.2.3.$100", "1.2.3.99999999999", " 10.0.0.300 ",
        "1,2,3,4",
    };
    for (const char* text : bad) {
        try {
            TIPAddress ip(text);
            ADD_FAILURE() << "accepted [" << text << "]";
        } catch (const EIPAddress& error) {
            EXPECT_EQ(std::string(error.what()), std::string("IP Address: (") + text + ") is not valid");
        }
    }
}

// ParseQuad writes straight into the caller's arrays and rolls nothing back. For 300 the octet is
// stored before the range check throws, while its text is not, so the third text is still "c" and
// the fourth octet still 9.
TEST(TIPAddress, FailedParseKeepsWhatItReadSoFar) {
    TOctets octets{9, 9, 9, 9};
    TOctetTexts texts{"a", "b", "c", "d"};
    EXPECT_THROW(TIPAddress::ParseQuad("10.20.300.4", octets, texts), EIPAddress);
    EXPECT_EQ(octets, (TOctets{10, 20, 300, 9}));  // stored before the range check
    EXPECT_EQ(texts, (TOctetTexts{"10", "20", "c", "d"}));

    octets = {9, 9, 9, 9};
    EXPECT_THROW(TIPAddress::ParseQuad("10.x.1.1", octets, texts), EIPAddress);
    EXPECT_EQ(octets, (TOctets{10, 9, 9, 9}));  // a failed conversion stores nothing

    // An object whose netmask failed half-way computes with the mixture.
    TIPAddress ip("192.168.1.10");
    EXPECT_THROW(ip.SetNetmask("255.255.0x1G.0"), EIPAddress);
    EXPECT_EQ(ip.NetmaskOctets, (TOctets{255, 255, 255, 0}));
    EXPECT_EQ(ip.NetmaskText(), "255.255.255.0");
    EXPECT_THROW(ip.SetNetmask("255.0.300.0"), EIPAddress);
    EXPECT_EQ(ip.NetmaskOctets, (TOctets{255, 0, 300, 0}));
    // The out-of-range 300 takes part in the AND: 1 & 300 is 0, and the zero octets clear the
    // rest.
    EXPECT_EQ(ip.Network(), "192.0.0.0");
}

TEST(TIPAddress, ConvertsBetweenOctetsAndOneInteger) {
    EXPECT_EQ(TIPAddress::ToOctets(3232235521u), (TOctets{192, 168, 0, 1}));
    EXPECT_EQ(TIPAddress::ToInteger({192, 168, 0, 1}), -1062731775);
    EXPECT_EQ(TIPAddress::ToInteger({127, 255, 255, 255}), 2147483647);
    EXPECT_EQ(TIPAddress::ToInteger({128, 0, 0, 0}), -2147483647 - 1);
    EXPECT_EQ(TIPAddress::ToInteger({10, 0, 0, -1}), -1);  // a negative last octet sets every bit
    EXPECT_EQ(TIPAddress::ToInteger({10, 0, 0, 256}), 0x0A000100);
    EXPECT_EQ(TIPAddress::ToInteger({511, 0, 0, 0}), -16777216);  // bits past 31 are lost
    TOctets out{};
    TIPAddress::ToOctets(0xFFFFFFFFu, out);
    EXPECT_EQ(out, (TOctets{255, 255, 255, 255}));
    // Casting back to unsigned undoes the sign, so the round trip also holds for values with the
    // top bit set.
    for (std::uint32_t v : {0u, 1u, 0x0A000001u, 0x7FFFFFFFu, 0x80000000u, 0xC0A800FEu})
        EXPECT_EQ(static_cast<std::uint32_t>(TIPAddress::ToInteger(TIPAddress::ToOctets(v))), v);
    EXPECT_EQ(TIPAddress::OctetsToText({10, 0, 0, -1}), "10.0.0.-1");
    EXPECT_EQ(TIPAddress::OctetsToText({0, 0, 0, 256}), "0.0.0.256");
}

// Leading spaces, one sign and then a hex prefix are accepted in that order; a tab, a trailing
// space or a sign after the prefix is not. Values beyond 32 bits fail instead of wrapping.
TEST(TIPAddress, IntegerConversionFollowsThePlatformRule) {
    const std::pair<const char*, std::int32_t> good[] = {
        {"0", 0},
        {"  42", 42},
        {"+7", 7},
        {"-7", -7},
        {"$ff", 255},
        {"xFF", 255},
        {"X10", 16},
        {"0x1f", 31},
        {"0X1F", 31},
        {"-$10", -16},
        {" +0x10", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7fffffff", 2147483647},
        {"000123", 123},
    };
    for (const auto& [text, expected] : good) {
        // No row expects -99, so a call that returns true without storing a value is caught.
        std::int32_t value = -99;
        EXPECT_TRUE(TIPAddress::TryStrToInt(text, value)) << text;
        EXPECT_EQ(value, expected) << text;
    }
    for (const char* text :
         {"",    " ",   "+",   "-",    "$",  "x",  "0x",         "12 ",         "1 2",        "\t1",
          "--1", "+-1", "1e3", "0x-1", "ab", "$g", "2147483648", "-2147483649", "$100000000", "99999999999999999999"}) {
        std::int32_t value = -99;
        EXPECT_FALSE(TIPAddress::TryStrToInt(text, value)) << '[' << text << ']';
    }
}

}  // namespace
}  // namespace tamrix
