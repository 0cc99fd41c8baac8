// SPDX-License-Identifier: GPL-3.0-or-later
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

// A netmask the router's kernel takes: its one bits all stand before its
// zero bits (255.255.255.0, not 255.0.255.0).
bool IsContiguousNetmask(const TIPAddress& address);

// The address and netmask in their normal dotted form: no leading zeros, no
// hexadecimal, no blanks ("192.168.001.010" is "192.168.1.10"). The router's
// tools read a leading zero as octal, so only this form means there what the
// wizard worked out.
std::string NormalAddressText(const TIPAddress& address);
std::string NormalNetmaskText(const TIPAddress& address);

// Gives the address the netmask typed for it. A blank text, a refused netmask
// (not an address, not contiguous) or one without a usable range gives the
// address its class netmask instead; the text the netmask box must then show
// is returned.
std::optional<std::string> TakeLanNetmask(TIPAddress& address, const std::string& typed);

struct TDhcpPool {
    std::int32_t Minimum = 1;  // the smallest size the box accepts (0 on a LAN of two hosts)
    std::int32_t Maximum = 0;  // the largest size the box accepts
    std::int32_t Size = 0;     // the size taken from the box
    std::string StartIP;
    std::string EndIP;
    // The router's own address would have lain in the pool (or in the largest
    // one): the pool and its maximum were fitted around it.
    bool RouterKeptOut = false;
};

// The pool for the LAN, from the pool-size box's text: an empty or unreadable
// text gives 75 % of the host count, others are held between the minimum and
// the maximum. The pool runs down from the last host and holds Size + 1
// addresses. It never holds the router's own address (the LAN address): where
// that pool would, it runs down from just below the router instead, and the
// maximum is what fits on one side of the router.
TDhcpPool DhcpPool(const TIPAddress& lan, const std::string& typedSize);

// What the DHCP page says above the pool's range when the router's address was kept out of it.
std::string DhcpPoolNote(const std::string& routerAddress);

// The sizes a pool-size answer may take: "a number from 1 to 252", or "0"
// where only one size fits.
std::string DhcpPoolSizesText(const TDhcpPool& pool);

}  // namespace tamrix
