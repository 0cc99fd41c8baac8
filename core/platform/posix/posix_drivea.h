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

// The drive A: target: the one chosen (in the window, or by tamrix-mkdisk
// --drive), else TAMRIX_DRIVE_A, else /dev/fd0. Every use of drive A: asks here.
std::string DriveATarget();
// Chooses the drive A: target and returns the choice it replaces; an empty
// path gives the choice back to TAMRIX_DRIVE_A and the default.
std::string SetDriveATarget(const std::string& path);
// TAMRIX_DRIVE_A, empty when it is unset or empty.
std::string DriveANamedInEnvironment();
// A missing default device means there is no drive; a missing file that the
// user named (chosen, or in TAMRIX_DRIVE_A) becomes a fresh virtual floppy.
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

// A new virtual floppy that this program made as drive A: (open as `fd`
// under `path`, its native name), so that a failed or interrupted build can
// take it away again instead of leaving a half-written file.
void RecordCreatedDriveATarget(int fd, const std::string& path);
// Removes the file recorded, when its name still leads to that very file,
// and forgets it; true when it was removed.
bool RemoveCreatedDriveATarget();

}  // namespace tamrix
