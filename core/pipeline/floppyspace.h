// SPDX-License-Identifier: GPL-3.0-or-later
// The space the disk's files take on the base image's FAT volume: exactly,
// for the check before anything is written, and roughly, for the card page
// while the drivers are chosen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "floppy/fatvolume.h"
#include "pipeline/buildinput.h"

namespace tamrix {

// What the files need once copied onto the base image's volume in order,
// each replacing a file of its name, against what the volume has free.
TBuildSpace MeasureFloppySpace(const TFatVolume& volume, const std::vector<TFloppyFile>& files);

// The card page's figure: the volume's used space once the chosen drivers
// are added, and its size.
struct TFloppyUse {
    std::uint64_t UsedKB = 0;
    std::uint64_t TotalKB = 0;
};

// An estimate from the sizes of the files the archive would carry, taken
// as they are (compression only makes the archive smaller), and of the
// configuration file, on the base image's volume (read once by the caller:
// the figure is asked for at every change of a box).
TFloppyUse EstimateFloppyUse(const TBuildInput& input, const TFatVolume& volume);

}  // namespace tamrix
