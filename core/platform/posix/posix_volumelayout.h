// SPDX-License-Identifier: GPL-3.0-or-later
// Where a FAT12/16 volume keeps its file system: the boot sector, the first
// FAT, the root folder and the clusters of every folder below it, found from
// the volume's own bytes, so that a look at its folders reads them alone.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tamrix::posix {

// The byte runs (offset, length) of the volume's boot sector, first FAT
// (the one readers of the volume follow), root folder and sub-folders, each
// run within the volume. Only the boot sector when the volume makes no
// sense; every cluster is looked at once at most.
std::vector<std::pair<std::size_t, std::size_t>> FileSystemRuns(const std::string& volume);

}  // namespace tamrix::posix
