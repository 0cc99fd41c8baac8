// SPDX-License-Identifier: GPL-3.0-or-later
// floppywrite IMAGE: writes the image onto drive A: as a build does and
// prints what the writer reported, one "name=value" line each, so a test can
// run the writer in a process of its own (under a shim, say).
#include <cstdio>
#include <exception>

#include "floppy/floppyio.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: floppywrite IMAGE\n");
        return 2;
    }
    tamrix::TNoDiskProgress progress;
    tamrix::TDiskWriteReport report;
    bool done = false;
    try {
        done = tamrix::WriteDiskImage(argv[1], "A:", progress, report);
    } catch (const std::exception&) {}
    std::printf("result=%d\nwritten=%d\nverified=%d\nsector=%u\nreason=%s\n", done ? 1 : 0, report.Written ? 1 : 0,
                report.Verified ? 1 : 0, report.DifferentSector ? *report.DifferentSector : 0u, report.Reason.c_str());
    return done ? 0 : 1;
}
