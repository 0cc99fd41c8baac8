// SPDX-License-Identifier: GPL-3.0-or-later
// A small reader of the tar archives the tests make, for runs that have no
// tar program (the Windows build); the Linux run reads them with GNU tar and
// bsdtar as well.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::test {

struct TarEntry {
    std::string name;
    char type = 0;
    std::string link;
    std::string data;
};

// Every entry of the archive; nothing when a header's checksum is wrong or
// the archive ends inside an entry.
std::optional<std::vector<TarEntry>> ReadTar(const std::string& path);

}  // namespace tamrix::test
