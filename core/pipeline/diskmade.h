// SPDX-License-Identifier: GPL-3.0-or-later
// What both faces tell the user once a disk was made: where it went, whole,
// and what to do with it next, for a floppy drive or an image file.
#pragma once

#include <string>

#include "floppy/diskplaces.h"

namespace tamrix {

// Where the disk went, then (when its installation data make disks that
// boot) the next step: for a floppy, to start the router PC from it and how
// to reach the router at `localIP`; for an image file, how to write it onto
// a floppy and how to start it in a virtual machine.
std::string DiskMadeText(const TWrittenDisk& disk, const std::string& localIP, bool boots);

}  // namespace tamrix
