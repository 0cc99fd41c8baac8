// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: where it is a file or device of the system's own: which target it
// is, and the few facts about a target that choosing one needs. The one door
// to the POSIX platform for the code above it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamrix {

// The kernel's first floppy drive, drive A: when nothing else is chosen.
inline constexpr const char* kDefaultFloppyDevice = "/dev/fd0";
// The environment variable that names drive A: for a whole session.
inline constexpr const char* kDriveAVariable = "TAMRIX_DRIVE_A";

// TAMRIX_DRIVE_A, empty when it is unset or empty.
std::string DriveANamedInEnvironment();
// The file or device a drive value stands for (see kDriveA): kDriveA is
// TAMRIX_DRIVE_A, else /dev/fd0; any other value is the target itself.
std::string DriveATargetOf(const std::string& drive);
// The target a raw device name ("\\.\A:", "\\.\/srv/floppy.img") opens;
// nothing for a name that is no drive.
std::optional<std::string> DriveATargetOfRawName(const std::string& name);
// A missing target under /dev means there is no drive; a missing file that
// the user named (chosen, or in TAMRIX_DRIVE_A: the default is a device)
// becomes a fresh virtual floppy.
bool DriveATargetMayBeCreated(const std::string& path);

// True for a device node, or for a missing path under /dev.
bool IsDeviceTarget(const std::string& path);
// Why drive A: may not be used: the Windows error number, and the reason in
// the user's words.
struct DriveARefusal {
    std::uint32_t Code = 0;
    std::string Reason;
};

// For a target that does not exist yet: nothing when a new file may be made
// there, else why not. Nothing either when the target exists, or is missing
// for another reason than its absence.
std::optional<DriveARefusal> NewTargetRefusal(const std::string& path);
// True when the native path names nothing at all.
bool TargetMissing(const std::string& path);

}  // namespace tamrix
