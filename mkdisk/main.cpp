// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "mkdisk.h"
#include "platform/command.h"

// Hands the arguments and standard streams to RunMkdisk, whose result becomes the exit status.
int main(int argc, char** argv) {
    return tamrix::mkdisk::RunMkdisk(tamrix::CommandArguments(argc, argv), stdout, stderr);
}
