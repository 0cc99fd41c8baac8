// SPDX-License-Identifier: GPL-3.0-or-later
// Running the installed commands as their users do, from a shell line, and
// the files the lines hand them (POSIX).
#pragma once

#include <sys/types.h>

#include <string>

namespace tamrix::test {

// The text in single quotes, as one word of a shell line; it must hold none.
std::string Quote(const std::string& text);

struct Outcome {
    int status = -1;     // the exit status; -1 when a signal ended the line
    std::string output;  // standard output and error together
};

// Runs the shell line to its end.
Outcome RunShell(const std::string& command);

// The start of an mtools line on the image file, without the tools' drive
// checks and whatever configuration the user has.
std::string Mtools(const std::string& tool, const std::string& floppy);

// Replaces the file with the text, with these permissions: an answers file
// as its owner keeps one.
void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0600);

}  // namespace tamrix::test
