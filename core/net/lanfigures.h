// The figures of the router's LAN that the wizard works out while the user
// types: which netmask an address takes, and the DHCP pool.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "net/ipcalcs.h"

namespace tamrix {

// A netmask leaves a usable range when it holds at least two host addresses
// and both ends of the range are real addresses (octet-wise arithmetic can
// give a last octet of -1 or 256 for masks that end in 255).
bool HasHostRange(const TIPAddress& address);

// Gives the address the netmask typed for it. A blank text, a refused netmask
// or one without a usable range gives the address its class netmask instead;
// the text the netmask box must then show is returned.
std::optional<std::string> TakeLanNetmask(TIPAddress& address, const std::string& typed);

struct TDhcpPool {
    std::int32_t Maximum = 0;  // the largest size the box accepts
    std::int32_t Size = 0;     // the size taken from the box
    std::string StartIP;
    std::string EndIP;
};

// The pool for the LAN, from the pool-size box's text: an empty or unreadable
// text gives 75 % of the host count, others are held between 1 and the
// maximum. The pool runs down from the last host and holds Size + 1 addresses.
TDhcpPool DhcpPool(const TIPAddress& lan, const std::string& typedSize);

}  // namespace tamrix
