// SPDX-License-Identifier: GPL-3.0-or-later
// Running the outside tools the tests use as oracles.
#pragma once

#include <string>
#include <utility>

namespace tamrix::test {

// Exit code and output (standard error included) of a shell line; the
// line's paths must hold no quotes. mtools run without its drive checks.
std::pair<int, std::string> Shell(const std::string& command);

}  // namespace tamrix::test
