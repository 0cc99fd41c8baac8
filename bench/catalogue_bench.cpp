// SPDX-License-Identifier: GPL-3.0-or-later
// A catalogue 100 times as large as the one shipped (4,900 drivers, each with
// its module file, and 100 times the card models): the program's start to
// first paint with it against the same with the shipped one, whole process
// against whole process, offscreen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_process.h"
#include "bigcatalogue.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string self = argv[0];
    const std::string startup = self.substr(0, self.rfind('/') + 1) + "startup_form";
    const std::string large = bench::ScratchFolder("catalogue_bench");
    bench::MakeLargeInstallation(std::string(TAMRIX_BENCH_APP_DIR) + "/", large, 100);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const bench::Paired race = bench::RacePaired({startup, large}, {startup}, runs);
    std::printf("start to first paint with a catalogue 100x as large, offscreen, %d paired runs\n\n", runs);
    std::printf("%-44s %10s %10s %8s\n", "", "100x ms", "1x ms", "ratio");
    std::printf("%-44s %10.1f %10.1f %8.2f   (goal <= 1.5)\n\n", "  the program's window, 100x / 1x catalogue",
                race.ours * 1e3, race.theirs * 1e3, race.ratio);
    std::system(("rm -rf '" + large + "'").c_str());
    return 0;
}
