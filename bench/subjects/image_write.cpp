// SPDX-License-Identifier: GPL-3.0-or-later
// image_write IMAGE: writes a floppy image onto drive A: (TAMRIX_DRIVE_A on
// POSIX) as a disk build does, as one process, so it can be timed against dd.
#include <cstdio>
#include <exception>

#include "floppy/floppyio.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_write IMAGE\n");
        return 2;
    }
    try {
        tamrix::TNoDiskProgress progress;
        return tamrix::WriteDiskImage(argv[1], "A:", progress) ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "image_write: %s\n", error.what());
        return 2;
    }
}
