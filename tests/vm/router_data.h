// SPDX-License-Identifier: GPL-3.0-or-later
// The router system's installation data (data/, files/modules/,
// images/tamrix.img), as the disks that boot are made from.
#pragma once

#include <string>

namespace tamrix::test {

// The folder TAMRIX_ROUTER_DATA names, else the one router/build.sh of the
// source tree builds, or finds in its cache, once per test process. Throws
// std::runtime_error with the end of the build's log when that fails.
std::string RouterData();

}  // namespace tamrix::test
