#include "net/lanfigures.h"

#include "text/parse.h"

namespace tamrix {
namespace {

constexpr double kDefaultPoolShare = 0.75;

bool IsOctet(std::int32_t octet) { return octet >= 0 && octet <= 255; }

}  // namespace

bool HasHostRange(const TIPAddress& address) {
    if (address.HostCount() < 1) return false;
    for (std::int32_t octet : address.FirstHostOctets())
        if (!IsOctet(octet)) return false;
    for (std::int32_t octet : address.LastHostOctets())
        if (!IsOctet(octet)) return false;
    return true;
}

std::optional<std::string> TakeLanNetmask(TIPAddress& address, const std::string& typed) {
    // A fresh address already carries its class netmask.
    if (Trim(typed).empty()) return address.ClassNetmask();
    bool usable = true;
    try {
        address.SetNetmask(typed);
        usable = HasHostRange(address);
    } catch (const EIPAddress&) {
        usable = false;
    }
    if (usable) return std::nullopt;
    const std::string classNetmask = address.ClassNetmask();
    address.SetNetmask(classNetmask);
    return classNetmask;
}

TDhcpPool DhcpPool(const TIPAddress& lan, const std::string& typedSize) {
    TDhcpPool pool;
    const std::int32_t hostCount = lan.HostCount();
    pool.Maximum = hostCount - 1;

    std::int32_t typed = 0;
    if (typedSize.empty() || !TIPAddress::TryStrToInt(typedSize, typed))
        pool.Size = static_cast<std::int32_t>(hostCount * kDefaultPoolShare);
    else if (typed > pool.Maximum)
        pool.Size = pool.Maximum;
    else if (typed < 1)
        pool.Size = 1;
    else
        pool.Size = typed;

    pool.EndIP = lan.LastHost();
    TOctets octets{};
    TOctetTexts texts;
    TIPAddress::ParseQuad(pool.EndIP, octets, texts);
    const std::uint32_t start =
        static_cast<std::uint32_t>(TIPAddress::ToInteger(octets)) - static_cast<std::uint32_t>(pool.Size);
    TIPAddress::ToOctets(start, octets);
    pool.StartIP = TIPAddress::OctetsToText(octets);
    return pool;
}

}  // namespace tamrix
