// SPDX-License-Identifier: GPL-3.0-or-later
// tar_pack ARCHIVE BASE-FOLDER MANIFEST: packs a manifest the way a disk
// build does, as one process, so it can be timed against GNU tar.
#include <cstdio>
#include <exception>

#include "archive/minitar.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tar_pack ARCHIVE BASE-FOLDER/ MANIFEST\n");
        return 2;
    }
    try {
        tamrix::TTarFile tar(argv[1]);
        const bool added = tar.AddManifest(argv[2], argv[3]);
        return tar.Close() && added ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tar_pack: %s\n", error.what());
        return 2;
    }
}
