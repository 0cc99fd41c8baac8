// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>
#include <string>
#include <vector>

#include "mkdisk.h"

// Passes the words after the program name to RunMkdisk and exits with its status.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return tamrix::mkdisk::RunMkdisk(args, stdout, stderr);
}
