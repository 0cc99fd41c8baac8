// SPDX-License-Identifier: GPL-3.0-or-later
// Where a FAT12/16 volume keeps its file system: the boot sector, the FATs,
// the root folder and the clusters of every folder below it, found from the
// volume's own bytes, so that a read-back can cover them.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tamrix::posix {

// Which of a volume's FATs the runs cover.
enum class TFatCopies {
    All,    // every copy, as a check of the whole file system needs
    First,  // the first alone, as readers of the volume follow it
};

// The byte runs (offset, length) of the volume's boot sector, FATs, root
// folder and sub-folders, each run within the volume. Only the boot sector
// when the volume makes no sense; every cluster is looked at once at most.
std::vector<std::pair<std::size_t, std::size_t>> FileSystemRuns(const std::string& volume,
                                                                TFatCopies copies = TFatCopies::All);

}  // namespace tamrix::posix
