// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/buildtexts.h"

#include "floppy/diskplaces.h"

namespace tamrix::buildtext {

// Puts the sentences that carry figures or a file name together from plain values. The KB figures
// are shown as they come, so rounding and units are settled by the caller.
std::string FloppySpaceText(std::uint64_t usedKB, std::uint64_t totalKB, bool estimate) {
    return std::string("Floppy space: ") + (estimate ? "about " : "") + std::to_string(usedKB) + " KB of " +
           std::to_string(totalKB) + " KB used";
}

std::string NoSpaceText(std::uint64_t neededKB, std::uint64_t freeKB) {
    return "The chosen drivers and settings need " + std::to_string(neededKB) + " KB, but the disk image has only " +
           std::to_string(freeKB) + " KB free. Choose fewer network drivers and try again.";
}

std::string SectorDiffersText(std::uint32_t sector) {
    // The 2880 is fixed text, the sector count of a 1.44 MB floppy (2880 * 512 = 1474560 bytes);
    // it does not follow the size of the image at hand.
    return "Verification failed: sector " + std::to_string(sector) +
           " of 2880 on the floppy reads back different from the image. The disk may be damaged; try another "
           "floppy disk.";
}

std::string FileDiffersText(const std::string& floppyPath) {
    return "Verification failed: " + DiskFileShown(floppyPath) +
           " on the floppy differs from what was written. The disk may be damaged; try another floppy disk.";
}

}  // namespace tamrix::buildtext
