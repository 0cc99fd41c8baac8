// SPDX-License-Identifier: GPL-3.0-or-later
// The tar writer against GNU tar: both pack the same 200 module-sized files
// into an archive, whole process against whole process.
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"

// Fills a scratch folder with 200 files of repeatable sizes and describes them twice: as a
// manifest for tar_pack and as a plain name list for tar's -T. bench::Race then times the two
// commands on the same files, and the folder is removed at the end.
int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 40;
    const std::string self = argv[0];
    const std::string packCommand = self.substr(0, self.rfind('/') + 1) + "tar_pack";
    const std::string dir = bench::ScratchFolder("tar_bench");
    const std::string base = dir + "app/";
    std::system(("mkdir -p " + base + "files/modules").c_str());

    std::ofstream manifest(dir + "manifest.inf", std::ios::binary);
    std::ofstream list(dir + "list.txt", std::ios::binary);
    std::size_t total = 0;
    for (unsigned i = 0; i < 200; ++i) {
        const std::string name = "mod" + std::to_string(i) + ".o";
        // The lengths run from 1000 to 60999 and depend on i alone, so every run packs the same
        // sizes: i = 8 gives 63352 % 60000 = 3352, so 4352 bytes.
        const std::size_t length = 1000 + (i * 7919) % 60000;  // 1 KB to 61 KB, like kernel modules
        std::ofstream(base + "files/modules/" + name, std::ios::binary) << bench::Bytes(length, i);
        total += length;
        manifest << "[m" << i << "]\ndestination=files/modules/\nfilename=" << name
                 << "\nsource=files\\modules\\\nperms=0644\ntype=file\n";
        list << "files/modules/" << name << "\n";
    }
    // Both lists must be flushed to disk before the race, because the child processes read them by
    // name.
    manifest.close();
    list.close();

    std::printf("200 files, %.1f MB, %d runs each\n\n", total / 1e6, runs);
    bench::Race("tar writer (tar_pack)", {packCommand, dir + "ours.tar", base, dir + "manifest.inf"},
                {"tar", "--format=gnu", "-cf", dir + "theirs.tar", "-C", base, "-T", dir + "list.txt"}, "GNU tar -cf",
                runs);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
