// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's kind, told from its base image's boot sector and root
// folder and from one module file, never from all of them at start-up; mtools
// makes the images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fake_platform.h"
#include "paths.h"
#include "shell.h"
#include "startup/installation.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

std::string ProgramPath(std::string native) {
    for (char& c : native)
        if (c == '/') c = '\\';
    return native;
}

std::string Mtools(const std::string& tool, const std::string& image) {
    return "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null " + tool + " -i '" + image + "'";
}

const std::string& Scratch() {
    static const std::string scratch = MakeScratchDir("installation_kind");
    return scratch;
}

// A loader of some bytes and an empty file, for the images.
const std::string kLoader = Scratch() + "loader";
const std::string kEmpty = Scratch() + "empty";

// A copy of the shipped installation whose base image is made by `image`
// (mtools lines on IMG) and whose first required module is a kernel object or not.
std::string Installation(const std::string& name, const std::string& image, bool kernelObjects) {
    std::string leaf = name;
    for (char& c : leaf)
        if (c == ' ') c = '-';
    const std::string dir = Scratch() + leaf + "/";
    fs::create_directories(dir);
    for (const char* folder : {"data", "files", "images"})
        fs::copy(AppDir() + folder, dir + folder, fs::copy_options::recursive);
    if (!image.empty()) {
        const std::string file = dir + "images/tamrix.img";
        fs::remove(file);
        std::string line = image;
        for (std::size_t at; (at = line.find("IMG")) != std::string::npos;) line.replace(at, 3, file);
        const auto made = Shell(line);
        EXPECT_EQ(made.first, 0) << made.second;
    }
    if (kernelObjects)
        for (const auto& module : fs::directory_iterator(dir + "files/modules"))
            std::ofstream(module.path(), std::ios::binary) << "\x7f"
                                                              "ELF a kernel object";
    return dir;
}

TEST(InstallationKind, FromTheBootSectorTheRootFolderAndOneModule) {
    std::ofstream(kLoader) << "a loader";
    std::ofstream{kEmpty};
    const std::string fresh = "truncate -s 2949120 IMG && " + Mtools("mformat", "IMG") + " -f 2880 :: && ";
    const std::string syslinux = fresh + Mtools("mcopy", "IMG") + " '" + kLoader + "' ::/LDLINUX.SYS";
    const struct {
        const char* name;
        std::string image;  // "" keeps the shipped one
        bool kernelObjects;
        bool bootLoader;
        bool standIns;
    } cases[] = {
        {"shipped", "", false, false, true},
        {"distribution", syslinux, true, true, false},
        {"stand-in modules", syslinux, false, true, true},
        {"empty loader", fresh + Mtools("mcopy", "IMG") + " '" + kEmpty + "' ::/LDLINUX.SYS", true, false, false},
        {"loader deleted", syslinux + " && " + Mtools("mdel", "IMG") + " ::/LDLINUX.SYS", true, false, false},
        {"loader in a folder",
         "truncate -s 1474560 IMG && " + Mtools("mformat", "IMG") + " -f 1440 :: && " + Mtools("mmd", "IMG") +
             " ::/BOOT && " + Mtools("mcopy", "IMG") + " '" + kLoader + "' ::/BOOT/LDLINUX.SYS",
         true, false, false},
    };
    for (const auto& c : cases) {
        const std::string dir = ProgramPath(Installation(c.name, c.image, c.kernelObjects));
        FakePlatform platform;
        ScopedPlatform scope(platform);
        const TInstallationKind kind = InstallationKindOf(dir);
        EXPECT_EQ(kind.BootLoader, c.bootLoader) << c.name;
        EXPECT_EQ(!kind.StandInModules.empty(), c.standIns) << c.name;
        // The base image (its boot sector, then up to its root folder's end),
        // the list of required modules and one module file.
        EXPECT_LE(platform.CallsOf({"OpenRead"}).size(), 4u) << c.name;
    }
}

// After a build the note looks further: one stand-in among kernel objects
// makes a disk whose archive holds stand-ins.
TEST(InstallationKind, TheNoteAfterABuildFindsAStandInAmongKernelObjects) {
    std::ofstream(kLoader) << "a loader";
    const std::string dir = Installation("one stand-in",
                                         "truncate -s 1474560 IMG && " + Mtools("mformat", "IMG") + " -f 1440 :: && " +
                                             Mtools("mcopy", "IMG") + " '" + kLoader + "' ::/LDLINUX.SYS",
                                         true);
    std::ofstream(dir + "files/modules/slhc.o") << "a stand-in";
    EXPECT_TRUE(InstallationKindOf(ProgramPath(dir)).Distributions());
    const TInstallationKind kind = InstallationKindOf(ProgramPath(dir), TKindScan::UntilAStandIn);
    EXPECT_EQ(kind.StandInModules, std::vector<std::string>{"slhc.o"});
    EXPECT_NE(DiskKindNote(kind).find("holds stand-ins"), std::string::npos);
}

}  // namespace
}  // namespace tamrix::test
