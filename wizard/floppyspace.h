// The space the disk's files take on the base image's FAT volume, for the
// exact check before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "buildpipeline.h"

namespace tamrix {

// A file bound for the floppy: its floppy path ("a:\config\tamrix.cfg") and size.
struct TFloppyFileSize {
    std::string FloppyPath;
    std::uint64_t Size = 0;
};

// What the files need once copied onto the image's volume in order, each
// replacing a file of its name, against what the volume has free. Nothing
// when the image holds no FAT volume that can be read.
std::optional<TBuildSpace> MeasureFloppySpace(const std::string& imageFile, const std::vector<TFloppyFileSize>& files);

}  // namespace tamrix
