// SPDX-License-Identifier: GPL-3.0-or-later
// Why a call of the floppy code failed on Windows, in words the user can act
// on: the reason shown beside the program's fixed sentence. One table holds
// them all, in the words the POSIX build uses for the same fault, so a
// Windows user never meets a bare error number.
#pragma once

#include <cstdint>
#include <string>

namespace tamrix::win32 {

// What the failed call was doing with its target.
enum class TargetAct {
    Open,   // opening the raw drive, or a file to write
    Claim,  // locking or dismounting the drive's volume
    Write,  // writing, or bringing a write to the medium
    Read,   // reading a file or the drive
};

// The reason for the Windows error `code`, met while doing `act` with
// `target`: a raw drive ("\\.\A:"), a file on a drive ("a:\modules.tgz") or
// any other file, in the program's path form. Never empty: an error the
// table does not know reads in the system's own words.
std::string ErrorReason(std::uint32_t code, const std::string& target, TargetAct act);

// The letter of the drive a target lives on ('A' for "\\.\A:" and for
// "a:\config\tamrix.cfg"), or 0 for a target that names none.
char DriveLetterOf(const std::string& target);

// True when the drive of `letter` is there at all (with or without a disk).
bool DriveExists(char letter);
// What the user is told where the drive of `letter` is not there at all.
std::string MissingDriveReason(char letter);

// The system's own sentence for an error number, without its line break.
std::string SystemText(std::uint32_t code);

}  // namespace tamrix::win32
