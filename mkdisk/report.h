// SPDX-License-Identifier: GPL-3.0-or-later
// What a dry run prints: the files the floppy would get and its space.
#pragma once

#include <cstdio>

#include "pipeline/buildpipeline.h"

namespace tamrix::mkdisk {

// The configuration file (ISP passwords masked), the module list, the
// archive's entries and the space budget, from the run's temporary files.
void PrintDryRun(std::FILE* out, const TBuildInput& input, const TBuildResult& result);

}  // namespace tamrix::mkdisk
