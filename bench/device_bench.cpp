// SPDX-License-Identifier: GPL-3.0-or-later
// What a whole build asks of the device: the bytes it reads and writes and
// the flushes it makes, counted by the kernel on a loop device of the
// benchmark's own (read-ahead at 2,560 KB, as this machine's loop devices
// come), against the image's own size; and a build onto that device
// throttled to 45 KB/s, a floppy drive's pace, against dd writing the image
// and reading it back with O_DIRECT at the same pace.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_process.h"

namespace {

constexpr double kImageBytes = 1474560;
constexpr int kPace = 46080;  // bytes a second

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.c_str());
        std::exit(1);
    }
}

// A loop device over a file of the benchmark's, detached when it goes.
class Loop {
public:
    explicit Loop(const std::string& file) : device_(Output("losetup --find --show '" + file + "'")) {
        if (device_.rfind("/dev/loop", 0) != 0) {
            std::fprintf(stderr, "no loop device (losetup needs root)\n");
            std::exit(1);
        }
        name_ = device_.substr(5);
        Run("blockdev --setrw " + device_ + " && echo 2560 > /sys/block/" + name_ + "/queue/read_ahead_kb");
    }
    ~Loop() { std::system(("losetup -d " + device_).c_str()); }
    Loop(const Loop&) = delete;
    Loop& operator=(const Loop&) = delete;
    const std::string& Device() const { return device_; }
    const std::string& Name() const { return name_; }

private:
    std::string device_, name_;
};

// The kernel's counters of a block device: sectors read and written, flushes.
struct Counters {
    double read = 0, written = 0, flushes = 0;
};

Counters CountersOf(const std::string& name) {
    std::istringstream stat(Output("cat /sys/block/" + name + "/stat"));
    std::vector<double> fields;
    for (double field; stat >> field;) fields.push_back(field);
    Counters counters;
    if (fields.size() >= 7) {
        counters.read = fields[2] * 512;
        counters.written = fields[6] * 512;
    }
    if (fields.size() >= 16) counters.flushes = fields[15];
    return counters;
}

// A blkio cgroup of the benchmark's own that holds the device to `pace`
// bytes a second both ways; removed when it goes.
class Throttle {
public:
    Throttle(const std::string& name, int pace)
        : folder_("/sys/fs/cgroup/blkio/tamrix-device-bench-" + std::to_string(::getpid())) {
        const std::string device = Output("cat /sys/block/" + name + "/dev");
        Run("mkdir " + folder_ + " && echo '" + device + " " + std::to_string(pace) + "' > " + folder_ +
            "/blkio.throttle.write_bps_device && echo '" + device + " " + std::to_string(pace) + "' > " + folder_ +
            "/blkio.throttle.read_bps_device");
    }
    ~Throttle() { std::system(("rmdir " + folder_).c_str()); }
    Throttle(const Throttle&) = delete;
    Throttle& operator=(const Throttle&) = delete;
    // Seconds `command` takes inside the cgroup.
    double Time(const std::string& command) const {
        return bench::TimeProcess({"sh", "-c", "echo $$ > " + folder_ + "/cgroup.procs && " + command});
    }

private:
    std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool paced = !(argc > 1 && std::string(argv[1]) == "--counts");
    const std::string appDir = std::string(TAMRIX_BENCH_APP_DIR) + "/";
    const std::string dir = bench::ScratchFolder("device_bench");
    const std::string backing = dir + "backing.img";
    std::ofstream(backing, std::ios::binary) << std::string(1474560, '\0');
    // The example's answers, readable by this user alone as the command wants a file with a password.
    const std::string answers = dir + "router.ini";
    Run("cp '" + std::string(TAMRIX_BENCH_SOURCE_DIR) + "/examples/router.ini' '" + answers + "' && chmod 600 '" +
        answers + "'");
    {
        Loop loop(backing);
        const std::string build = "'" + appDir + "tamrix-mkdisk' --answers '" + answers + "' --drive " + loop.Device() +
                                  " --quiet >/dev/null";
        Run(build);  // once, so that the counts are of a build like any other
        const Counters before = CountersOf(loop.Name());
        Run(build);
        const Counters after = CountersOf(loop.Name());
        std::printf("one whole build (tamrix-mkdisk, PPPoE, two cards) onto a loop device, read-ahead 2560 KB\n\n");
        std::printf("%-44s %12s %12s %8s\n", "", "device", "image", "ratio");
        std::printf("%-44s %12.0f %12.0f %8.3f   (goal <= 1.01)\n", "  bytes the device read", after.read - before.read,
                    kImageBytes, (after.read - before.read) / kImageBytes);
        std::printf("%-44s %12.0f %12.0f %8.3f   (goal <= 1.01)\n", "  bytes the device wrote",
                    after.written - before.written, kImageBytes, (after.written - before.written) / kImageBytes);
        std::printf("%-44s %12.0f %12s %8s   (goal <= 6)\n\n", "  flushes of the device",
                    after.flushes - before.flushes, "", "");

        if (paced) {
            const Throttle throttle(loop.Name(), kPace);
            const std::string image = appDir + "images/tamrix.img";
            const double ours = throttle.Time("exec " + build);
            const double dd = throttle.Time("dd if='" + image + "' of=" + loop.Device() +
                                            " bs=73728 oflag=direct status=none && dd if=" + loop.Device() +
                                            " of=/dev/null bs=73728 iflag=direct status=none");
            std::printf("a whole build onto the loop device held to %d bytes/s, one run each\n\n", kPace);
            std::printf("%-44s %10s %10s %8s\n", "", "ours s", "dd s", "ratio");
            std::printf("%-44s %10.1f %10.1f %8.3f   (goal <= 1.02)\n\n", "  the build / dd O_DIRECT write + read",
                        ours, dd, ours / dd);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
