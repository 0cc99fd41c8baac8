// SPDX-License-Identifier: GPL-3.0-or-later
// The base image every floppy is made from, checked before drive A: is
// touched: a regular file of a floppy's size whose FAT12 volume the space
// check can read. Anything else would become a disk that claims sectors it
// lacks, or keep the old disk's bytes in its tail, or fail only after drive
// A: was overwritten.
#pragma once

#include <optional>
#include <string>

#include "floppy/fatvolume.h"

namespace tamrix {

struct TBaseImage {
    std::string Bytes;
    TFatVolume Volume;
};

// The image at imageFile (a program path) with its volume; nothing with
// `refusal` naming the file and saying why it cannot make a floppy.
std::optional<TBaseImage> ReadBaseImage(const std::string& imageFile, std::string& refusal);

}  // namespace tamrix
