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
};

// Nothing, with the system's reason, when the file cannot be read as an answers file.
std::optional<TAnswersFile> ReadAnswersFile(const std::string& path, std::string& reason);

// The admin password: asked twice with the echo off on a terminal, else the
// first line of standard input. Nothing when the input ends before a line.
struct TTypedPassword {
    std::string Password;
    std::string Confirm;
};
std::optional<TTypedPassword> ReadAdminPassword();

// Overwrites a secret before its memory is given back.
void Wipe(std::string& secret);

}  // namespace tamrix::mkdisk
