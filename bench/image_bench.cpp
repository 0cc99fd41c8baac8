// SPDX-License-Identifier: GPL-3.0-or-later
// The image writer against dd: both copy the same 1.44 MB image onto the same
// floppy image file with every block on stable storage before the next
// (oflag=dsync), whole process against whole process. The writer also reads
// the whole disk back and compares it, so it races dd followed by cmp too.
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_process.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 40;
    const std::string self = argv[0];
    const std::string imagebench = self.substr(0, self.rfind('/') + 1) + "imagebench";
    const std::string dir = bench::ScratchFolder("image_bench");
    const std::string image = dir + "tamrix.img";
    const std::string target = dir + "floppy.img";
    std::ofstream(image, std::ios::binary) << bench::Bytes(1474560, 7);
    std::ofstream(target, std::ios::binary) << std::string(1474560, '\0');
    setenv("TAMRIX_DRIVE_A", target.c_str(), 1);

    std::printf("1,474,560-byte image onto a floppy image file, %d runs each\n\n", runs);
    bench::Race("image writer (imagebench)", {imagebench, image},
                {"dd", "if=" + image, "of=" + target, "bs=10240", "oflag=dsync", "conv=notrunc", "status=none"},
                "dd bs=10240 oflag=dsync", runs);
    bench::Race("image writer (imagebench)", {imagebench, image},
                {"sh", "-c",
                 "dd if='" + image + "' of='" + target + "' bs=10240 oflag=dsync conv=notrunc status=none && cmp '" +
                     image + "' '" + target + "'"},
                "dd bs=10240 oflag=dsync + cmp", runs);
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
