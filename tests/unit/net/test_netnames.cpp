// SPDX-License-Identifier: GPL-3.0-or-later
// The forms a name server, gateway, host name and log server must have. The
// C library's inet_pton is the reference for an address (it takes 0.x.x.x,
// which no server has, and nothing else more).
#include "net/netnames.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamrix {
namespace {

TEST(NetNames, AddressesAreFourDecimalOctets) {
    // No expected result stands beside these texts; each is worked out below, so a new one can
    // simply be added.
    const std::vector<std::string> texts = {
        "192.0.2.53", "9.9.9.9",     "1.0.0.0",    "255.255.255.255", "10.0.0.1",  "0.0.0.0",   "0.1.2.3",    "9.9.9",
        "9.9.9.9.9",  "1.2.3.04",    "010.1.1.1",  "0x8.8.8.8",       "256.1.1.1", "1.2.3.256", "1..2.3",     ".1.2.3",
        "1.2.3.",     " 1.2.3.4",    "1.2.3.4 ",   "1.2.3.4x",        "+1.2.3.4",  "-1.2.3.4",  "1.2.3.1000", "",
        "...",        "ns1.example", "8.8.8.8;rm", "1,2,3,4",         "१.२.३.४",
    };
    for (const std::string& text : texts) {
        unsigned char bytes[4] = {};
        const bool reference = ::inet_pton(AF_INET, text.c_str(), bytes) == 1 && bytes[0] != 0;
        EXPECT_EQ(IsIPv4Address(text), reference) << "\"" << text << "\"";
    }
}

TEST(NetNames, NamesAreDnsLabelsJoinedByDots) {
    const std::string label63(63, 'a');
    // Three labels of 63, three dots and 61 more make 189 + 3 + 61 = 253 characters. One more "b"
    // gives a last label of 62, still allowed by itself, so that case fails on the total length
    // alone.
    const std::string longest = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');  // 253
    struct Case {
        std::string text;
        bool valid;
    };
    // The digit cases turn on the last label: "host.123" is refused and "123.host" is taken, which
    // also keeps out anything shaped like an address.
    const std::vector<Case> cases = {
        {"tamrix", true},
        {"localdomain", true},
        {"LogHost.Example", true},
        {"cc123456-a", true},
        {"ns1.isp.example", true},
        {"1router", true},
        {"a", true},
        {label63, true},
        {longest, true},
        {label63 + "a", false},
        {longest + "b", false},
        {"my router", false},
        {"log host;rm", false},
        {"host_name", false},
        {"-tamrix", false},
        {"tamrix-", false},
        {"a..b", false},
        {".example", false},
        {"example.", false},
        {"", false},
        {"9.9.9", false},  // a mistyped address
        {"123", false},
        {"10.0.0.1", false},
        {"host.123", false},
        {"123.host", true},
        {"rüter", false},
        {"`uname`", false},
        {"a\tb", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsDnsName(c.text), c.valid) << "\"" << c.text << "\"";
}

}  // namespace
}  // namespace tamrix
