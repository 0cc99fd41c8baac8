// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the wizard's text files: every line, the last included, ends in
// one LF; no CR, no byte-order mark; an existing file is replaced whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

// Writes the lines into fileName (a program path), created anew through the
// platform's safe create. False when the file cannot be created, a write
// comes up short (a full disk) or the close fails; a partly written file is
// then removed, and error holds the Windows error number of the cause.
bool SaveLines(const std::string& fileName, const std::vector<std::string>& lines, std::uint32_t& error);
bool SaveLines(const std::string& fileName, const std::vector<std::string>& lines);
// The same for bytes written as they are.
bool SaveBytes(const std::string& fileName, const std::string& content, std::uint32_t& error);

// The message for a file that could not be written: it names the file and
// the system's reason, and ends with the error number in parentheses.
std::string SaveErrorText(const std::string& fileName, std::uint32_t error);
// The same for a file that could not be read.
std::string OpenErrorText(const std::string& fileName, std::uint32_t error);

}  // namespace tamrix
