// SPDX-License-Identifier: GPL-3.0-or-later
// FAT12 volumes crafted to make a reader stumble: two entries of one name,
// chains that loop or meet, a folder that holds itself, entries behind a
// folder's end mark, long names that belong to no entry, and as many
// entries and long-name pieces as the volume holds, all on one chain. The
// FAT reader's tests and the seeds of its fuzz target are made from them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix::test {

struct TCraftedVolume {
    std::string Name;   // what it is, as a file name: "two-tamrix-cfg"
    std::string Bytes;  // the whole image
    // Whether a reader that reads as every other does may read it, and
    // otherwise what its refusal names.
    bool Reads = false;
    std::string Fault;
};

// Each crafted volume, on an image of `sectors` sectors of 512 bytes (5760
// for a 2.88 MB floppy, whose root folder then holds 61,440 entries; 128
// for the small seeds of the fuzz target).
std::vector<TCraftedVolume> CraftedVolumes(std::uint32_t sectors);

}  // namespace tamrix::test
