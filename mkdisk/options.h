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

// What --help says that differs between systems (posix/ or win32/, chosen
// by CMake): the lines of the usage and of the options that name drives,
// folders and interrupts in the system's own terms.
struct TSystemHelp {
    const char* Usage;       // the usage lines
    const char* Drive;       // --drive, --from-disk and --list-drives ("" where they do not apply)
    const char* KeepTemp;    // --keep-temp
    const char* Data;        // --data
    const char* Interrupts;  // what the exit status of an interrupted run is
    const char* HelpWord;    // a further word that asks for this text, or nullptr
};
const TSystemHelp& SystemHelp();

}  // namespace tamrix::mkdisk
