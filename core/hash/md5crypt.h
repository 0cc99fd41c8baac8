// SPDX-License-Identifier: GPL-3.0-or-later
// The MD5-crypt password hash ("$1$") with an empty salt, as the router's
// crypt computes it; only the 22 encoded characters are returned.
#pragma once

#include <cstdint>
#include <string>

namespace tamrix {

// The 22 characters that follow "$1$$" in the standard MD5-crypt string of
// the password (its bytes taken unchanged, nothing trimmed). Never fails.
std::string MD5Crypt(const std::string& password);

// count characters of the crypt alphabet "./0-9A-Za-z", least significant
// six bits of value first.
std::string EncodeCrypt64(std::uint32_t value, int count);

}  // namespace tamrix
