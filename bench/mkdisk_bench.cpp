// SPDX-License-Identifier: GPL-3.0-or-later
// A whole build through tamrix-mkdisk against the chain of standard tools
// doing the same work (chain.h), at the machine's own process count and
// again with 2,000 more processes sleeping beside it: the checks of drive A:
// must not grow with the machine.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench_process.h"
#include "chain.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 15;
    const std::string appDir = std::string(TAMRIX_BENCH_APP_DIR) + "/";
    const std::string dir = bench::ScratchFolder("mkdisk_bench");
    const std::string temp = dir + "temp/";
    const std::string floppy = dir + "floppy.img";
    const std::string answers = std::string(TAMRIX_BENCH_SOURCE_DIR) + "/examples/router.ini";
    const std::vector<std::string> ours{appDir + "tamrix-mkdisk", "--answers", answers, "--drive", floppy, "--quiet"};
    // One build keeps its files, which the chain then packs and copies.
    std::vector<std::string> first = ours;
    first.insert(first.end(), {"--keep-temp", temp});
    bench::TimeProcess(first);
    const std::vector<std::string> chain{"sh", "-c", bench::ChainCommand(appDir, temp, floppy, dir + "theirs/")};

    const int processes = bench::ProcessCount();
    const bench::QuietAndBusy races = bench::RaceQuietAndBusy(
        [&](int share, bench::PairedRuns& into) { bench::AddPairedRuns(ours, chain, share, into); }, runs);
    std::printf("whole build with verification through tamrix-mkdisk (PPPoE, two cards), %d paired runs\n\n", runs);
    bench::PrintBuildRaces(races, processes);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
