// SPDX-License-Identifier: GPL-3.0-or-later
// The netmask a LAN address takes and the DHCP pool worked out for it.
#include "net/lanfigures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tamrix {
namespace {

TEST(TakeLanNetmask, KeepsAUsableNetmaskAndReplacesEveryOther) {
    struct Case {
        const char* address;
        const char* typed;
        std::optional<std::string> replacement;  // what the box must show instead
        const char* broadcast;
    };
    const std::vector<Case> cases = {
        {"192.168.1.1", "255.255.255.128", std::nullopt, "192.168.1.127"},
        // The router's kernel takes no netmask whose bits are not contiguous.
        {"10.1.2.3", "255.0.255.0", "255.0.0.0", "10.255.255.255"},
        {"192.168.1.1", "255.255.255.64", "255.255.255.0", "192.168.1.255"},
        {"10.1.2.3", "255.255.0.0", std::nullopt, "10.1.255.255"},
        {"10.0.0.1", "", "255.0.0.0", "10.255.255.255"},
        {"10.0.0.1", " \t", "255.0.0.0", "10.255.255.255"},
        {"192.168.0.1", "255.255.300.0", "255.255.255.0", "192.168.0.255"},
        {"192.168.0.1", "255.255.255.254", "255.255.255.0", "192.168.0.255"},  // no two hosts
        {"192.168.0.1", "255.255.255.255", "255.255.255.0", "192.168.0.255"},
        {"200.1.1.0", "255.255.0.255", "255.255.255.0", "200.1.1.255"},  // range would end in 200.1.1.-1
    };
    for (const Case& c : cases) {
        TIPAddress address(c.address);
        EXPECT_EQ(TakeLanNetmask(address, c.typed), c.replacement) << c.address << "/" << c.typed;
        EXPECT_EQ(address.Broadcast(), c.broadcast) << c.address << "/" << c.typed;
        EXPECT_TRUE(HasHostRange(address)) << c.address << "/" << c.typed;
    }
}

TEST(DhcpPool, SizeComesFromTheBoxWithinItsBounds) {
    struct Case {
        const char* address;
        const char* netmask;
        const char* typed;
        std::int32_t maximum, size;
        const char* start;
        const char* end;
    };
    const std::vector<Case> cases = {
        {"192.168.0.1", "255.255.255.0", "", 252, 189, "192.168.0.65", "192.168.0.254"},
        {"192.168.0.1", "255.255.255.0", "abc", 252, 189, "192.168.0.65", "192.168.0.254"},
        {"192.168.0.1", "255.255.255.0", "300", 252, 252, "192.168.0.2", "192.168.0.254"},
        {"192.168.0.1", "255.255.255.0", "0", 252, 1, "192.168.0.253", "192.168.0.254"},
        {"192.168.0.1", "255.255.255.0", "-5", 252, 1, "192.168.0.253", "192.168.0.254"},
        {"192.168.0.1", "255.255.255.0", " $10", 252, 16, "192.168.0.238", "192.168.0.254"},
        {"172.16.0.1", "255.255.0.0", "", 65532, 49149, "172.16.64.1", "172.16.255.254"},
        {"192.168.1.1", "255.255.255.128", "", 124, 93, "192.168.1.33", "192.168.1.126"},
        // The pool counts down across octets on the 32-bit value.
        {"10.0.0.1", "255.0.0.0", "300", 16777212, 300, "10.255.254.210", "10.255.255.254"},
        // The router's own address stays out: the pool runs down from just below it ...
        {"192.168.1.254", "255.255.255.0", "", 252, 189, "192.168.1.64", "192.168.1.253"},
        {"192.168.1.200", "255.255.255.0", "", 198, 189, "192.168.1.10", "192.168.1.199"},
        {"192.168.1.200", "255.255.255.0", "30", 198, 30, "192.168.1.224", "192.168.1.254"},
        // ... and is no larger than one side of it holds.
        {"192.168.1.128", "255.255.255.0", "", 126, 126, "192.168.1.1", "192.168.1.127"},
        {"192.168.1.128", "255.255.255.0", "300", 126, 126, "192.168.1.1", "192.168.1.127"},
        // A LAN of two hosts has one pool: the host that is not the router.
        {"10.0.0.1", "255.255.255.252", "", 0, 0, "10.0.0.2", "10.0.0.2"},
        {"10.0.0.1", "255.255.255.252", "1", 0, 0, "10.0.0.2", "10.0.0.2"},
        {"10.0.0.2", "255.255.255.252", "0", 0, 0, "10.0.0.1", "10.0.0.1"},
    };
    for (const Case& c : cases) {
        TIPAddress lan(c.address);
        lan.SetNetmask(c.netmask);
        const TDhcpPool pool = DhcpPool(lan, c.typed);
        EXPECT_EQ(pool.Maximum, c.maximum) << c.address << " " << c.typed;
        EXPECT_EQ(pool.Size, c.size) << c.address << " " << c.typed;
        EXPECT_EQ(pool.StartIP, c.start) << c.address << " " << c.typed;
        EXPECT_EQ(pool.EndIP, c.end) << c.address << " " << c.typed;
        EXPECT_EQ(pool.RouterKeptOut, std::string(c.end) != lan.LastHost() || pool.Maximum != lan.HostCount() - 1)
            << c.address << " " << c.typed;
    }
}

}  // namespace
}  // namespace tamrix
