// SPDX-License-Identifier: GPL-3.0-or-later
// The reference a whole build races: the same work with standard tools in one
// shell: dd of the base image with every block synced, cmp of it, tar -czf of
// the files the manifest packs, mcopy of the three files onto the floppy, and
// each one copied back out and compared.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_process.h"
#include "text/textlines.h"

namespace bench {

// The chain's command, on the files a build left in `temp` (its manifest,
// module list, configuration and package list); `theirs` is the chain's
// own folder. Paths are native and end in "/".
inline std::string ChainCommand(const std::string& appDir, const std::string& temp, const std::string& floppy,
                                const std::string& theirs) {
    std::vector<std::string> modules;  // the manifest's drivers, names in files/modules/
    std::string destination;
    for (const std::string& line : tamrix::LoadLines(temp + "TamrixModules.inf")) {
        if (line.rfind("destination=", 0) == 0) destination = line.substr(12);
        if (line.rfind("filename=", 0) == 0 && destination == "lib/modules/" && line.size() > 11 &&
            line.compare(line.size() - 2, 2, ".o") == 0)
            modules.push_back(line.substr(9));
    }
    std::filesystem::create_directories(theirs + "back/");
    std::string tar = "tar -czf '" + theirs +
                      "modules.tgz' --transform='s,^\\([^/]*\\.o\\)$,lib/modules/\\1,;"
                      "s,^modules$,etc/modules,' -C '" +
                      appDir + "files/modules'";
    for (const auto& name : modules) tar += " '" + name + "'";
    tar += " -C '" + temp + "' modules";
    const std::string mcopy = "MTOOLS_SKIP_CHECK=1 mcopy -i '" + floppy + "' -o -D o ";
    const std::string image = appDir + "images/tamrix.img";
    const std::string back = theirs + "back/";
    auto readBack = [&](const std::string& source, const std::string& onFloppy, const std::string& name) {
        return " && MTOOLS_SKIP_CHECK=1 mcopy -n -i '" + floppy + "' " + onFloppy + " '" + back + name + "' && cmp '" +
               source + "' '" + back + name + "'";
    };
    return "dd if='" + image + "' of='" + floppy + "' bs=10240 oflag=dsync conv=notrunc status=none && cmp '" + image +
           "' '" + floppy + "' && " + tar + " && " + mcopy + "'" + theirs + "modules.tgz' ::/modules.tgz && " + mcopy +
           "'" + temp + "tamrix.cfg' ::/config/tamrix.cfg && " + mcopy + "'" + temp + "packages' ::/packages" +
           readBack(theirs + "modules.tgz", "::/modules.tgz", "modules.tgz") +
           readBack(temp + "tamrix.cfg", "::/config/tamrix.cfg", "tamrix.cfg") +
           readBack(temp + "packages", "::/packages", "packages");
}

// A race at the machine's own process count and with 2,000 more sleeping,
// a paired run of each in turn, so that a machine whose speed drifts during
// the benchmark (a shared one does) meets both alike; ours against itself
// is the median of each turn's two runs. `race` adds that many paired runs,
// warming up first.
struct QuietAndBusy {
    Paired quiet, busy;
    double self = 0;  // ours with 2,000 more / ours without
};
inline QuietAndBusy RaceQuietAndBusy(const std::function<void(int, PairedRuns&)>& race, int runs) {
    PairedRuns quiet, busy;
    std::vector<double> self;
    for (int turn = 0; turn < runs; ++turn) {
        race(1, quiet);
        {
            const SleepingProcesses sleepers(2000);
            race(1, busy);
        }
        self.push_back(busy.ours.back() / quiet.ours.back());
    }
    return {quiet.Medians(), busy.Medians(), Median(self)};
}

// The whole-build rows both build races print: at the machine's process
// count, with 2,000 more sleeping, and ours against itself between the two.
inline void PrintBuildRaces(const QuietAndBusy& races, int processes) {
    const Paired& quiet = races.quiet;
    const Paired& busy = races.busy;
    std::printf("%-44s %10s %10s %8s\n", "", "ours ms", "chain ms", "ratio");
    std::printf("%-44s %10.1f %10.1f %8.2f   (goal <= 1.0)\n",
                ("  " + std::to_string(processes) + " processes on the machine").c_str(), quiet.ours * 1e3,
                quiet.theirs * 1e3, quiet.ratio);
    std::printf("%-44s %10.1f %10.1f %8.2f   (goal <= 1.0)\n", "  with 2,000 more sleeping", busy.ours * 1e3,
                busy.theirs * 1e3, busy.ratio);
    std::printf("%-44s %10s %10s %8.2f   (goal <= 1.1)\n\n", "  ours with 2,000 more / ours without", "", "",
                races.self);
}

}  // namespace bench
