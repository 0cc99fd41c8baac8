// SPDX-License-Identifier: GPL-3.0-or-later
// The driver archive: gzmain against gzip -9 and libdeflate-gzip -12 on the
// same tar file, size and time, whole process against whole process. Three
// tars: the stand-in modules of the installation folder, and 10 and 60 real
// kernel modules of this machine's network drivers.
#include <sys/utsname.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_process.h"

namespace {

namespace fs = std::filesystem;

// A floppy router carries small drivers; larger modules would not fit beside
// the image anyway.
constexpr std::uintmax_t kLargestModule = 64 * 1024;

// The network drivers of the running kernel, or else of the newest one
// installed.
fs::path NetworkDriverFolder() {
    utsname system{};
    if (::uname(&system) == 0) {
        const fs::path running = fs::path("/lib/modules") / system.release / "kernel/drivers/net";
        if (fs::is_directory(running)) return running;
    }
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/lib/modules", error)) {
        if (fs::is_directory(entry.path() / "kernel/drivers/net")) found.push_back(entry.path() / "kernel/drivers/net");
    }
    if (found.empty()) {
        std::fprintf(stderr, "no kernel modules under /lib/modules (scripts/deps.sh installs linux-image-amd64)\n");
        std::exit(1);
    }
    std::sort(found.begin(), found.end());
    return found.back();
}

// The ways a module file may be stored, and the command that writes its
// plain form to standard output.
struct ModuleForm {
    const char* suffix;
    const char* unpack;  // null: stored plain
};
constexpr ModuleForm kModuleForms[] = {
    {".ko", nullptr}, {".ko.xz", "xz -dc"}, {".ko.zst", "zstd -qdc"}, {".ko.gz", "gzip -dc"}};

const ModuleForm* FormOf(const std::string& name) {
    for (const ModuleForm& form : kModuleForms) {
        if (name.ends_with(form.suffix)) return &form;
    }
    return nullptr;
}

// Every network driver module in the order of their paths, the compressed
// ones unpacked into `pool`; only the small ones.
std::vector<fs::path> SmallNetworkModules(const fs::path& pool) {
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(NetworkDriverFolder())) {
        if (entry.is_regular_file() && FormOf(entry.path().filename().string())) sources.push_back(entry.path());
    }
    std::sort(sources.begin(), sources.end());
    fs::create_directories(pool);
    std::vector<fs::path> modules;
    for (const fs::path& source : sources) {
        const std::string name = source.filename().string();
        fs::path plain = source;
        if (const char* unpack = FormOf(name)->unpack) {
            plain = pool / (name.substr(0, name.rfind(".ko")) + ".ko");
            if (std::system((std::string(unpack) + " '" + source.string() + "' > '" + plain.string() + "'").c_str()) !=
                0) {
                std::fprintf(stderr, "cannot unpack %s\n", source.c_str());
                std::exit(1);
            }
        }
        if (fs::file_size(plain) <= kLargestModule) modules.push_back(plain);
    }
    return modules;
}

// `count` of them spread evenly over the list, so no one driver family
// makes the set.
std::vector<fs::path> Spread(const std::vector<fs::path>& modules, std::size_t count) {
    if (modules.size() < count) {
        std::fprintf(stderr, "only %zu small network modules on this machine\n", modules.size());
        std::exit(1);
    }
    std::vector<fs::path> chosen;
    for (std::size_t i = 0; i < count; ++i) chosen.push_back(modules[i * modules.size() / count]);
    return chosen;
}

// Packs the files as the archive holds them (lib/modules/NAME) into a GNU
// tar, the format of our tar writer.
std::string PackTar(const std::string& dir, const std::string& name, const std::vector<fs::path>& files) {
    const fs::path root = dir + name;
    fs::create_directories(root / "lib/modules");
    for (const fs::path& file : files) fs::copy_file(file, root / "lib/modules" / file.filename());
    const std::string tar = dir + name + ".tar";
    // Fixed owners and times, so every run compresses the same bytes.
    const std::string pack = "tar --format=gnu --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner -cf '" + tar +
                             "' -C '" + root.string() + "' lib";
    if (std::system(pack.c_str()) != 0) std::exit(1);
    return tar;
}

std::uintmax_t Size(const std::string& path) { return fs::file_size(path); }

// The goals are for real modules; a stand-in is one line of text, which the
// tar pads with zeros, and compresses unlike any real module.
void RaceArchive(const char* title, const std::string& tar, const std::string& gzmainCommand, int runs, bool goals) {
    const std::string ours = tar + ".gzmain";
    const std::vector<std::string> gzmain = {gzmainCommand, tar, ours};
    const std::vector<std::string> gzip9 = {"gzip", "-9", "-n", "-k", "-f", "-S", ".gzip9", tar};
    const std::vector<std::string> libdeflate12 = {"libdeflate-gzip", "-12", "-k", "-f", "-S", ".libdeflate12", tar};
    for (const auto* command : {&gzmain, &gzip9, &libdeflate12}) bench::TimeProcess(*command);
    const double ourSize = static_cast<double>(Size(ours));
    const std::uintmax_t gzipSize = Size(tar + ".gzip9");
    const std::uintmax_t libdeflateSize = Size(tar + ".libdeflate12");
    std::printf("== %s, %ju bytes of tar\n", title, Size(tar));
    std::printf("  size: gzmain %.0f B, gzip -9 %ju B, libdeflate-gzip -12 %ju B\n", ourSize, gzipSize, libdeflateSize);
    std::printf("  size ratio: %.3f of gzip -9%s, %.3f of libdeflate-gzip -12\n\n",
                ourSize / static_cast<double>(gzipSize), goals ? " (goal <= 0.96)" : "",
                ourSize / static_cast<double>(libdeflateSize));
    bench::Race("  time: gzmain (archive_gzmain)", gzmain, gzip9, goals ? "gzip -9 (goal: ratio <= 1)" : "gzip -9",
                runs);
    bench::Race("  time: gzmain (archive_gzmain)", gzmain, libdeflate12, "libdeflate-gzip -12", runs);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 10;
    const std::string self = argv[0];
    const std::string gzmainCommand = self.substr(0, self.rfind('/') + 1) + "archive_gzmain";
    const std::string dir = bench::ScratchFolder("archive_bench");

    std::vector<fs::path> standIns;
    for (const auto& entry : fs::directory_iterator(std::string(TAMRIX_BENCH_APP_DIR) + "/files/modules")) {
        if (entry.path().extension() == ".o") standIns.push_back(entry.path());
    }
    std::sort(standIns.begin(), standIns.end());
    const std::vector<fs::path> real = SmallNetworkModules(dir + "pool");
    std::printf("%d runs each; real modules: those in %s up to %ju KiB, %zu, spread evenly\n", runs,
                NetworkDriverFolder().c_str(), kLargestModule / 1024, real.size());
    std::printf("gzmain syncs its file to disk before it returns, as the build needs; the gzip programs do not\n\n");

    RaceArchive("stand-in modules of the installation folder", PackTar(dir, "standins", standIns), gzmainCommand, runs,
                false);
    RaceArchive("10 real kernel modules", PackTar(dir, "real10", Spread(real, 10)), gzmainCommand, runs, true);
    RaceArchive("60 real kernel modules", PackTar(dir, "real60", Spread(real, 60)), gzmainCommand, runs, true);
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
