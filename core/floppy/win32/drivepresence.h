// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: on Windows before a build: whether the PC has the drive at all.
// The one door to it for the code above the core.
#pragma once

#include <optional>
#include <string>

namespace tamrix {

// What the disk page tells before Create Disk where the PC has no drive of
// the drive value's letter (platform.h); nothing where it has one, or where
// the value names no drive letter.
std::optional<std::string> MissingDriveText(const std::string& drive);

}  // namespace tamrix
