// SPDX-License-Identifier: GPL-3.0-or-later
// The page checks without a window: the texts and boxes the form tests see
// through the form are checked there; here are the rules the command relies
// on directly (card digits, LAN completion, the static page's fills).
#include "config/pagechecks.h"

#include <gtest/gtest.h>

#include <optional>

namespace tamrix {
namespace {

// The values are checked as they stand: a trailing blank is refused here, since trimming is the
// work of NormalisedCard. The 0x prefix is optional, but at least one digit must follow it.
TEST(PageChecks, CardValuesTakeOnlyDigits) {
    struct Case {
        const char* address;
        const char* irq;
        std::optional<TAnswerField> focus;  // none: accepted
    };
    const Case cases[] = {
        {"", "", std::nullopt},
        {"0x300", "10", std::nullopt},
        {"0x2a0", "5", std::nullopt},
        {"3f", "", std::nullopt},
        {"0x", "", TAnswerField::Card2IOAddress},
        {"0xx300", "", TAnswerField::Card2IOAddress},
        {"0x30g", "", TAnswerField::Card2IOAddress},
        {"0x300", "1a", TAnswerField::Card2IRQ},
        {"0x300", "-1", TAnswerField::Card2IRQ},
        {"0x300 ", "", TAnswerField::Card2IOAddress},
        {"0x300", "0x5", std::nullopt},
        {"0x300", "0x", TAnswerField::Card2IRQ},
    };
    for (const Case& c : cases) {
        // The last argument is the card number, which selects both the box that gets the focus and
        // the number in the message.
        const TPageCheck refusal = CheckCardValues(c.address, c.irq, 2);
        if (!c.focus) {
            EXPECT_FALSE(refusal) << c.address << " " << c.irq;
            continue;
        }
        // ASSERT ends the test here when there is no refusal, because the lines below read through
        // the optional.
        ASSERT_TRUE(refusal) << c.address << " " << c.irq;
        EXPECT_EQ(refusal->Focus, *c.focus);
        EXPECT_EQ(refusal->Caption, kProgramCaption);
    }
    EXPECT_EQ(CheckCardValues("zz1", "", 1)->Message, "The IO address of network card 1 must be a hexadecimal number.");
    EXPECT_EQ(CheckCardValues("", "x", 1)->Message, "The IRQ of network card 1 must be a number.");
}

// Without a catalogue the text is still trimmed, lower-cased and given its 0x, but no driver can
// be looked up. The index stays -1, and CheckCardDriver refuses it even for a real driver name.
TEST(PageChecks, CardNormalisedWithoutCatalogue) {
    const TCardBoxes card = NormalisedCard(" E100 ", " 2A0\t", nullptr);
    EXPECT_EQ(card.Driver, "e100");
    EXPECT_EQ(card.IOAddress, "0x2a0");
    EXPECT_EQ(card.Index, -1);
    EXPECT_EQ(CheckCardDriver(card, 2)->Message, "The specified driver for network card 2 is not available");
    EXPECT_EQ(CheckCardDriver(NormalisedCard(" ", "", nullptr), 1)->Focus, TAnswerField::Card1Driver);
}

TEST(PageChecks, LanPageCompletion) {
    struct Case {
        const char* ip;
        const char* netmask;
        const char* wantIP;
        const char* wantNetmask;
        const char* broadcast;
        std::int32_t count;
    };
    const Case cases[] = {
        {"192.168.0.1", "255.255.255.0", "192.168.0.1", "255.255.255.0", "192.168.0.255", 253},
        {"10.0.0.1", "", "10.0.0.1", "255.0.0.0", "10.255.255.255", 16777213},
        {"192.168.1.1", "255.255.255.128", "192.168.1.1", "255.255.255.128", "192.168.1.127", 125},
        {"192.168.1.1", "255.255.300.0", "192.168.1.1", "255.255.255.0", "192.168.1.255", 253},
        {"192.168.1.1", "255.255.255.255", "192.168.1.1", "255.255.255.0", "192.168.1.255", 253},
        {"no address", "255.0.0.0", "192.168.0.1", "255.0.0.0", "192.255.255.255", 16777213},
        {"", "", "192.168.0.1", "255.255.255.0", "192.168.0.255", 253},
        // Written in the form the router's tools read back as meant.
        {"192.168.001.010", "255.255.255.000", "192.168.1.10", "255.255.255.0", "192.168.1.255", 253},
        {" 10.0.0.$A", "", "10.0.0.10", "255.0.0.0", "10.255.255.255", 16777213},
        {"10.1.2.3", "255.0.255.0", "10.1.2.3", "255.0.0.0", "10.255.255.255", 16777213},
    };
    for (const Case& c : cases) {
        const TLanPage lan = CompleteLanPage(c.ip, c.netmask);
        EXPECT_EQ(lan.LocalIP, c.wantIP) << c.ip;
        EXPECT_EQ(lan.LocalNetmask, c.wantNetmask) << c.ip << " " << c.netmask;
        EXPECT_EQ(lan.Broadcast, c.broadcast) << c.ip << " " << c.netmask;
        EXPECT_EQ(lan.HostCount, c.count) << c.ip << " " << c.netmask;
    }
    const TDhcpPool pool = CompleteDhcpPage(CompleteLanPage("172.16.0.1", ""), "");
    EXPECT_EQ(pool.Size, 49149);
    EXPECT_EQ(pool.StartIP, "172.16.64.1");
    EXPECT_EQ(pool.EndIP, "172.16.255.254");
}

TEST(PageChecks, StaticPageFills) {
    EXPECT_EQ(StaticNetmaskFill("203.0.113.57", ""), "255.255.255.0");
    EXPECT_EQ(StaticGatewayFill("203.0.113.57", "255.255.255.0", ""), "203.0.113.1");
    EXPECT_FALSE(StaticNetmaskFill("203.0.113.57", "255.0.0.0"));
    EXPECT_FALSE(StaticNetmaskFill("bad", ""));
    EXPECT_FALSE(StaticGatewayFill("203.0.113.57", "", ""));
    EXPECT_FALSE(StaticGatewayFill("203.0.113.57", "255.255.255.0", "203.0.113.254"));
}

}  // namespace
}  // namespace tamrix
