// SPDX-License-Identifier: GPL-3.0-or-later
// The space the disk's files take on the base image's FAT volume: exactly,
// for the check before anything is written, and roughly, for the card page
// while the drivers are chosen; one figure either way (buildtext::FloppySpaceText).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "floppy/fatvolume.h"
#include "pipeline/buildinput.h"

namespace tamrix {

// What the files need once copied onto the base image's volume in order,
// each replacing a file of its name, against what the volume has free, and
// how full it is then: the figure of the card page's estimate, of the build's
// check and of its measure alike.
TBuildSpace MeasureFloppySpace(const TFatVolume& volume, const std::vector<TFloppyFile>& files);

// The card page's estimate: the same figure for the files a build of
// `input` would copy, their sizes estimated from the files the archive would
// carry, taken as they are (compression only makes the archive smaller), and
// a configuration file of 1 KB. The volume is read once by the caller: the
// figure is asked for at every change of a box.
TBuildSpace EstimateFloppySpace(const TBuildInput& input, const TFatVolume& volume);

}  // namespace tamrix
