// SPDX-License-Identifier: GPL-3.0-or-later
// Every file a build reads or writes, by the name it has in its folder:
// the installation's files (below the program folder), the temporary files
// (directly in the temporary folder) and their places on the floppy.
#pragma once

#include "floppy/diskplaces.h"

namespace tamrix {

// The installation's files the build reads; the driver catalogue names its
// own (catalogue/netmods.h), the required modules and the module files are
// the module list's (config/modulelist.h).
inline constexpr const char* kBaseImageFile = "images\\tamrix.img";
inline constexpr const char* kBaseManifestFile = "data\\modules.inf";

// The temporary files, directly in the temporary folder.
inline constexpr const char* kModuleListFile = "modules";
inline constexpr const char* kManifestFile = "TamrixModules.inf";
inline constexpr const char* kTarFile = "modules.tar";
inline constexpr const char* kArchiveFile = "modules.tgz";
inline constexpr const char* kConfigFile = "tamrix.cfg";
inline constexpr const char* kPackagesFile = "packages";
// The whole disk as drive A: receives it: the base image with the three
// files above in their places.
inline constexpr const char* kDiskImageFile = "disk.img";

// Their places on the floppy are floppy/diskplaces.h's.

}  // namespace tamrix
