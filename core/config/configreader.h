// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a configuration file "tamrix.cfg" back into the answers that give
// it, so that a disk can be opened, changed and written again. Only a file
// this program writes is taken: it must come out of the writer again line
// for line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/configfile.h"

namespace tamrix {

// The value a "KEY=" line carries, its shell quoting undone: bare bytes,
// '...' runs and \' as ShellValue writes them. Nothing for anything else.
std::optional<std::string> ReadShellValue(std::string_view written);

// Fills `answers` (which holds the boxes' starting texts for what the file
// does not carry) from the file's lines. False with a problem such as
// "line 3: ..." when the lines are not what this program writes for any
// answers.
bool ReadConfigLines(const std::vector<std::string>& lines, TConfigAnswers& answers, std::string& problem);

}  // namespace tamrix
