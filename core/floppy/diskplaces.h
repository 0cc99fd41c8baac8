// SPDX-License-Identifier: GPL-3.0-or-later
// Where a disk of this program keeps its files on the floppy: what the build
// copies there and what opening a disk reads back.
#pragma once

#include <string>

namespace tamrix {

inline constexpr const char* kFloppyArchive = "a:\\modules.tgz";
inline constexpr const char* kFloppyConfig = "a:\\config\\tamrix.cfg";
inline constexpr const char* kFloppyPackages = "a:\\packages";

// How a message names such a file: "a:\config\tamrix.cfg" where drive A:
// is the system's own (Windows), "/config/tamrix.cfg" from the volume's root
// elsewhere.
std::string DiskFileShown(const std::string& place);

}  // namespace tamrix
