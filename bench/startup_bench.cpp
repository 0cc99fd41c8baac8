// SPDX-License-Identifier: GPL-3.0-or-later
// Start to first paint: the program's window against a minimal Qt window,
// whole process against whole process, both offscreen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_process.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string self = argv[0];
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bench::Paired race = bench::RacePaired({folder + "startup_form"}, {folder + "startup_minimal"}, runs);
    std::printf("start to first paint, offscreen, %d paired runs\n\n", runs);
    std::printf("%-44s %10s %10s %8s\n", "", "ours ms", "Qt ms", "ratio");
    std::printf("%-44s %10.1f %10.1f %8.2f   (goal <= 1.5)\n\n", "  the program's window / a minimal Qt window",
                race.ours * 1e3, race.theirs * 1e3, race.ratio);
    return 0;
}
