// SPDX-License-Identifier: GPL-3.0-or-later
// Where a disk of this program keeps its files on the floppy: what the build
// puts there and what opening a disk reads back.
#pragma once

#include <string>

namespace tamrix {

inline constexpr const char* kFloppyArchive = "a:\\modules.tgz";
inline constexpr const char* kFloppyConfig = "a:\\config\\tamrix.cfg";
inline constexpr const char* kFloppyPackages = "a:\\packages";

enum class TDiskTargetKind {
    FloppyDrive,  // a drive with a disk in it: the disk goes into the router PC
    ImageFile,    // a file: written onto a floppy later, or booted in a virtual machine
};

// The drive A: a build wrote, as the user knows it.
struct TWrittenDisk {
    std::string Name;  // "/dev/fd0", "/home/ann/Documents/floppy.img", "drive A:"
    TDiskTargetKind Kind = TDiskTargetKind::FloppyDrive;
};

// How a message names such a file: "a:\config\tamrix.cfg" where drive A:
// is the system's own (Windows), "/config/tamrix.cfg" from the volume's root
// elsewhere.
std::string DiskFileShown(const std::string& place);

}  // namespace tamrix
