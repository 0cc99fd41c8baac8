// SPDX-License-Identifier: GPL-3.0-or-later
// Reading what the command is given: the answers file, and the admin
// password from standard input.
#pragma once

#include <optional>
#include <string>

namespace tamrix::mkdisk {

struct TAnswersFile {
    std::string Text;
    bool ReadableByOthers = false;  // group or others may read it
    bool OwnedByUser = true;        // so the user may change who reads it
};

// Nothing, with the system's reason, when the file cannot be read as an answers file.
std::optional<TAnswersFile> ReadAnswersFile(const std::string& path, std::string& reason);

// The admin password: asked twice with the echo off on a terminal, else the
// first line of standard input. A line that no router login could match
// (too long, holding a NUL byte) is refused with the reason.
struct TTypedPassword {
    std::string Password;
    std::string Confirm;
};
enum class TPasswordRead { Read, Missing, Refused, Interrupted };
TPasswordRead ReadAdminPassword(TTypedPassword& typed, std::string& refusal);

// Overwrites a secret before its memory is given back.
void Wipe(std::string& secret);

}  // namespace tamrix::mkdisk
