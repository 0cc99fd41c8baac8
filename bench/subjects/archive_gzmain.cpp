// SPDX-License-Identifier: GPL-3.0-or-later
// archive_gzmain SOURCE DESTINATION: gzmain as one process, so it can be timed
// against the gzip programs doing the same work.
#include <cstdio>

#include "gzmain.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: archive_gzmain SOURCE DESTINATION\n");
        return 2;
    }
    const int result = gzmain(argv[1], argv[2]);
    if (result != 0) std::fprintf(stderr, "archive_gzmain: gzmain returned %d\n", result);
    return result == 0 ? 0 : 1;
}
