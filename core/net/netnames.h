// SPDX-License-Identifier: GPL-3.0-or-later
// The forms of the addresses and names the router is given for the Internet
// side and its log server: what its resolver and tools can use at all.
#pragma once

#include <string_view>

namespace tamrix {

// Four decimal numbers from 0 to 255 joined by dots, without leading zeros
// (the router's tools read "010" as octal) and with a first number of at
// least 1, as a name server or gateway must be: "192.0.2.53", not "9.9.9",
// "1.2.3.04" or "0x8.8.8.8".
bool IsIPv4Address(std::string_view text);

// A host or domain name as DNS holds it: labels of 1 to 63 letters, digits
// and hyphens, no hyphen at a label's ends, joined by single dots, at most
// 253 characters; the last label is not all digits (that is a mistyped
// address, such as "10.0.0").
bool IsDnsName(std::string_view text);

}  // namespace tamrix
