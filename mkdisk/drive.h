// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: as --drive names it, where the system lets the user choose it
// (posix/ or win32/, chosen by CMake).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "pipeline/diskmade.h"

namespace tamrix::mkdisk {

// The drive value (platform/platform.h) the build goes to: --drive as the
// window's chooser takes it, else the window's default; false with the
// refusal where drive A: is the system's own.
bool ChooseDriveA(const std::optional<std::string>& drive, std::string& chosen, std::string& refusal);

// Prints the floppy drives the window's chooser lists, one a line (device,
// vendor and model, size or "no disk"); false with the refusal where drive
// A: is the system's own.
bool ListDrives(std::FILE* out, std::FILE* err, std::string& refusal);

// Drive A: as the user knows it: the device or file of the drive value, and which of the two.
TWrittenDisk DriveADisk(const std::string& drive);

// The image file that a build would create as `drive` because it is not
// there yet, so that a run stopped half-way can take it away again; empty
// when it exists or is a device (always on Windows).
std::string NewImageTarget(const std::string& drive);

}  // namespace tamrix::mkdisk
