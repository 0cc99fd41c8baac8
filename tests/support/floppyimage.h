// SPDX-License-Identifier: GPL-3.0-or-later
// Base images for the tests that need no mtools: a FAT12 floppy of one of
// the three sizes, as mformat lays it out, with an empty "config" folder in
// its first cluster and nothing else, whose free data area
// holds a pattern that differs from sector to sector, so a sector written
// or read back in the wrong place shows.
#pragma once

#include <cstdint>
#include <string>

namespace tamrix::test {

// 737280, 1474560 (the default) or 2949120 bytes.
std::string FloppyImage(std::uint64_t size = 1474560);

}  // namespace tamrix::test
