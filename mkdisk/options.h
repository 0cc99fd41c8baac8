// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of tamrix-mkdisk.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tamrix::mkdisk {

// Exit statuses.
inline constexpr int kBuilt = 0;
inline constexpr int kUsageOrAnswers = 1;
inline constexpr int kBuildFailed = 2;
inline constexpr int kVerifyFailed = 3;
// Interrupted: this plus the signal's number, as a shell tells a process the
// signal ended (130 Ctrl-C, 129 a closed terminal, 141 a closed pipe, 143 a kill).
inline constexpr int kInterruptedBase = 128;

struct TOptions {
    std::string Answers;                  // the answers file
    std::optional<std::string> FromDisk;  // a disk to print the answers file of
    std::optional<std::string> Drive;     // drive A:, as TAMRIX_DRIVE_A names it
    std::optional<std::string> KeepTemp;  // a folder that keeps the temporary files
    std::optional<std::string> Data;      // installation data to build from in place of the program's own
    bool DryRun = false;
    bool Quiet = false;
    bool AdminPasswordStdin = false;
    bool Overwrite = false;  // write over a disk that holds files this program did not write
    bool Help = false;
    bool Version = false;
    bool ListDrives = false;
};

// False with a message for a command line that makes no sense.
bool ParseOptions(const std::vector<std::string>& args, TOptions& options, std::string& message);

// The text of --help.
std::string HelpText();

}  // namespace tamrix::mkdisk
