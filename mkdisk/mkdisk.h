// SPDX-License-Identifier: GPL-3.0-or-later
// tamrix-mkdisk: the boot floppy built from an answers file, through the
// same checks and the same build pipeline as the window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tamrix::mkdisk {

// Runs the command with its arguments (without the program name); returns the exit status.
int RunMkdisk(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace tamrix::mkdisk
