// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/lanfigures.h"

#include <algorithm>

#include "text/parse.h"

namespace tamrix {
namespace {

// Settles which netmask an address takes, then fits a DHCP pool around the router's own address.
// DhcpPool works from the netmask that TakeLanNetmask left in the address, so the netmask is
// settled first. HasHostRange serves both: it makes TakeLanNetmask fall back to the class netmask,
// and it tells DhcpPool whether addresses can be compared as 32-bit numbers.
constexpr double kDefaultPoolShare = 0.75;

bool IsOctet(std::int32_t octet) { return octet >= 0 && octet <= 255; }

std::uint32_t Value(const TOctets& octets) { return static_cast<std::uint32_t>(TIPAddress::ToInteger(octets)); }

std::string Dotted(std::uint32_t value) { return TIPAddress::OctetsToText(TIPAddress::ToOctets(value)); }

}  // namespace

bool HasHostRange(const TIPAddress& address) {
    if (address.HostCount() < 1) return false;
    for (std::int32_t octet : address.FirstHostOctets())
        if (!IsOctet(octet)) return false;
    for (std::int32_t octet : address.LastHostOctets())
        if (!IsOctet(octet)) return false;
    return true;
}

bool IsContiguousNetmask(const TIPAddress& address) {
    const std::uint32_t zeros = ~Value(address.NetmaskOctets);
    // The zero bits are the low ones exactly when one more makes a power of two.
    return (zeros & (zeros + 1)) == 0;
}

std::string NormalAddressText(const TIPAddress& address) { return TIPAddress::OctetsToText(address.AddressOctets); }
std::string NormalNetmaskText(const TIPAddress& address) { return TIPAddress::OctetsToText(address.NetmaskOctets); }

std::optional<std::string> TakeLanNetmask(TIPAddress& address, const std::string& typed) {
    // A fresh address already carries its class netmask.
    if (Trim(typed).empty()) return address.ClassNetmask();
    bool usable = true;
    try {
        address.SetNetmask(typed);
        usable = IsContiguousNetmask(address) && HasHostRange(address);
    } catch (const EIPAddress&) {
        usable = false;
    }
    if (usable) return std::nullopt;
    const std::string classNetmask = address.ClassNetmask();
    // SetNetmask may have stored some octets before it threw, or a whole netmask that was then
    // refused, so the class netmask is written over them.
    address.SetNetmask(classNetmask);
    return classNetmask;
}

TDhcpPool DhcpPool(const TIPAddress& lan, const std::string& typedSize) {
    TDhcpPool pool;
    const std::int32_t hostCount = lan.HostCount();
    // Size counts the steps from start to end, so a range of 254 addresses has a HostCount of 253
    // and a largest Size of 252.
    pool.Maximum = hostCount - 1;
    const std::uint32_t first = Value(lan.FirstHostOctets());
    const std::uint32_t last = Value(lan.LastHostOctets());
    const std::uint32_t router = Value(lan.AddressOctets);
    const bool usable = HasHostRange(lan);
    const bool routerIsHost = usable && router >= first && router <= last;
    if (routerIsHost) {
        // The longest run of host addresses beside the router holds the largest pool.
        const std::uint32_t run = std::max(router - first, last - router);
        // A run of 154 addresses holds a Size of 153. With hosts .1 to .254 and the router at
        // .100, the runs are 99 and 154, so Maximum drops from 252 to 153.
        const std::int32_t fits = static_cast<std::int32_t>(run) - 1;
        if (fits < pool.Maximum) {
            pool.Maximum = fits;
            pool.RouterKeptOut = true;
        }
    }
    if (usable && pool.Maximum < 1) pool.Minimum = pool.Maximum;

    std::int32_t typed = 0;
    if (typedSize.empty() || !TIPAddress::TryStrToInt(typedSize, typed)) {
        // The fraction is cut off: 253 * 0.75 = 189.75 gives 189.
        pool.Size = static_cast<std::int32_t>(hostCount * kDefaultPoolShare);
        if (usable && pool.Size > pool.Maximum) pool.Size = pool.Maximum;
    } else if (typed > pool.Maximum) {
        pool.Size = pool.Maximum;
    } else if (typed < pool.Minimum) {
        pool.Size = pool.Minimum;
    } else {
        pool.Size = typed;
    }

    std::uint32_t end = last;
    std::uint32_t start = last - static_cast<std::uint32_t>(pool.Size);
    // With hosts .1 to .254, the router at .200 and Size 189, the pool would start at .65 and
    // include the router, so it becomes .10 to .199.
    if (routerIsHost && router >= start) {
        // Only the run below the router can hold this pool (the run above it is
        // too short, or the pool would not have reached the router).
        end = router - 1;
        start = end - static_cast<std::uint32_t>(pool.Size);
        pool.RouterKeptOut = true;
    }
    // A LAN without a usable range keeps the plain arithmetic and its texts.
    pool.EndIP = usable ? Dotted(end) : lan.LastHost();
    if (usable) {
        pool.StartIP = Dotted(start);
    } else {
        TOctets octets{};
        TOctetTexts texts;
        TIPAddress::ParseQuad(pool.EndIP, octets, texts);
        pool.StartIP = Dotted(Value(octets) - static_cast<std::uint32_t>(pool.Size));
    }
    return pool;
}

std::string DhcpPoolNote(const std::string& routerAddress) {
    return "Tamrix's DHCP server will provide automatic configuration of clients on your internal network. The "
           "router's own address, " +
           routerAddress + ", is kept out of the pool; the clients will be assigned addresses in the range of:";
}

std::string DhcpPoolSizesText(const TDhcpPool& pool) {
    // Without a usable range Minimum stays 1 while Maximum can be lower; Maximum is then shown
    // alone.
    if (pool.Minimum >= pool.Maximum) return std::to_string(pool.Maximum);
    return "a number from " + std::to_string(pool.Minimum) + " to " + std::to_string(pool.Maximum);
}

}  // namespace tamrix
