// SPDX-License-Identifier: GPL-3.0-or-later
// Why a drive A: target was refused or failed, in words the user can act on:
// the reason shown beside the program's fixed sentence. Each is told from
// what the system says of the target at the moment of the failure, so one
// Windows number (a folder and a forbidden file both give "access denied")
// still reads as what happened.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace tamrix::posix {

// The open of the target `path` (its native name) failed with `err`.
std::string OpenReason(const std::string& path, int err);
// The target opened as something other than a regular file or a block device.
std::string KindReason(const std::string& path, mode_t mode);
// The claim of the target open as `fd` was refused with the Windows error `code`.
std::string ClaimReason(const std::string& path, int fd, std::uint32_t code);
// A write to the target, or bringing it to the medium, failed with `err`.
std::string WriteReason(const std::string& path, int err);
// What the drive `path` told of a failed read or write, as the Windows error
// `code`: the disk changed or taken out, or the drive unplugged; empty for
// anything else.
std::string FaultReason(const std::string& path, std::uint32_t code);
// The disk in `path` does not take its sector `sector` (counted from 1).
std::string BadSectorReason(const std::string& path, std::uint64_t sector);

}  // namespace tamrix::posix
