// SPDX-License-Identifier: GPL-3.0-or-later
// The image writer against dd: both copy the same 1.44 MB image onto the same
// target with every block on stable storage before the next (oflag=dsync),
// whole process against whole process, first onto a floppy image file and
// then onto a loop device over one. The writer also reads the whole disk
// back and compares it, so it races dd followed by cmp.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench_process.h"

namespace {

// A loop device of the benchmark's own over `file`, detached when it goes.
class Loop {
public:
    explicit Loop(const std::string& file) {
        FILE* out = ::popen(("losetup --find --show '" + file + "'").c_str(), "r");
        char line[256] = {};
        if (out && std::fgets(line, sizeof line, out)) device_ = line;
        if (out) ::pclose(out);
        while (!device_.empty() && (device_.back() == '\n' || device_.back() == ' ')) device_.pop_back();
        if (device_.rfind("/dev/loop", 0) != 0 || std::system(("blockdev --setrw " + device_).c_str()) != 0) {
            std::fprintf(stderr, "no loop device (losetup needs root)\n");
            std::exit(1);
        }
    }
    ~Loop() { std::system(("losetup -d " + device_).c_str()); }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    const std::string& Device() const { return device_; }

private:
    std::string device_;
};

void RaceOnto(const std::string& what, const std::string& writeCommand, const std::string& image,
              const std::string& target, int runs) {
    setenv("TAMRIX_DRIVE_A", target.c_str(), 1);
    const std::vector<std::string> dd{"sh", "-c",
                                      "dd if='" + image + "' of='" + target +
                                          "' bs=10240 oflag=dsync conv=notrunc status=none && cmp '" + image + "' '" +
                                          target + "'"};
    const bench::Paired race = bench::RacePaired({writeCommand, image}, dd, runs);
    std::printf("%-44s %10.1f %10.1f %8.2f   (goal <= 1.0)\n", ("  " + what).c_str(), race.ours * 1e3,
                race.theirs * 1e3, race.ratio);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::string self = argv[0];
    const std::string writeCommand = self.substr(0, self.rfind('/') + 1) + "image_write";
    const std::string dir = bench::ScratchFolder("image_bench");
    const std::string image = dir + "tamrix.img";
    const std::string file = dir + "floppy.img";
    const std::string backing = dir + "backing.img";
    std::ofstream(image, std::ios::binary) << bench::Bytes(1474560, 7);
    std::ofstream(file, std::ios::binary) << std::string(1474560, '\0');
    std::ofstream(backing, std::ios::binary) << std::string(1474560, '\0');

    std::printf(
        "1,474,560-byte image written and read back (image_write) against dd bs=10240 oflag=dsync + cmp, "
        "%d paired runs\n\n",
        runs);
    std::printf("%-44s %10s %10s %8s\n", "", "ours ms", "dd+cmp ms", "ratio");
    RaceOnto("onto a floppy image file", writeCommand, image, file, runs);
    {
        Loop loop(backing);
        RaceOnto("onto a loop device", writeCommand, image, loop.Device(), runs);
    }
    std::printf("\n");
    std::system(("rm -rf " + dir).c_str());
    return 0;
}
