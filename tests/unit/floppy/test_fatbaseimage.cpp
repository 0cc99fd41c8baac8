// SPDX-License-Identifier: GPL-3.0-or-later
// The base image as the FAT reader sees it, on every system the program
// runs on: its facts are frozen from mtools, which the Linux run asks anew
// (minfo, mdir), so the frozen answers cannot drift from the image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files.h"
#include "floppy/fatvolume.h"
#include "paths.h"
#if !defined(_WIN32)
#include "shell.h"
#endif

namespace tamrix {
namespace {

// What minfo and mdir tell of images/tamrix.img.
constexpr std::uint32_t kSectorSize = 512;     // minfo "sector size"
constexpr std::uint32_t kClusterSectors = 1;   // minfo "cluster size"
constexpr std::uint32_t kRootSlots = 224;      // minfo "max available root directory slots"
constexpr std::uint64_t kFreeBytes = 1457152;  // mdir "bytes free"

std::string Image() { return test::AppDir() + "images/tamrix.img"; }

#if !defined(_WIN32)
std::uint64_t MinfoField(const std::string& name) {
    const std::string info = test::Shell("minfo -i " + Image() + " ::").second;
    const std::size_t at = info.find(name + ": ");
    EXPECT_NE(at, std::string::npos) << name << "\n" << info;
    return at == std::string::npos ? 0 : std::stoull(info.substr(at + name.size() + 2));
}

TEST(FatBaseImage, FrozenAnswersAreWhatMtoolsReads) {
    EXPECT_EQ(MinfoField("sector size"), kSectorSize);
    EXPECT_EQ(MinfoField("cluster size"), kClusterSectors);
    EXPECT_EQ(MinfoField("max available root directory slots"), kRootSlots);
    const std::string listing = test::Shell("mdir -i " + Image() + " ::/").second;
    std::string free;
    const std::size_t end = listing.find(" bytes free");
    ASSERT_NE(end, std::string::npos) << listing;
    for (std::size_t i = listing.rfind('\n', end) + 1; i < end; ++i)
        if (listing[i] != ' ') free += listing[i];
    EXPECT_EQ(free, std::to_string(kFreeBytes));
}
#endif

TEST(FatBaseImage, ReadsAsAnEmptyFloppyWithAConfigFolder) {
    const auto volume = ReadFatVolume(test::ProgramPath(Image()));
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->FatBits, 12);
    EXPECT_EQ(volume->BytesPerSector, kSectorSize);
    EXPECT_EQ(volume->SectorsPerCluster, kClusterSectors);
    EXPECT_EQ(volume->FreeBytes(), kFreeBytes);
    ASSERT_EQ(volume->Folders.count(""), 1u);
    ASSERT_EQ(volume->Folders.count("CONFIG"), 1u);
    const TFatFolder& root = volume->Folders.at("");
    ASSERT_EQ(root.Entries.size(), 1u);
    EXPECT_EQ(root.Entries[0].ShortName, "CONFIG");
    EXPECT_TRUE(root.Entries[0].Folder);
    EXPECT_EQ(root.FreeSlots, kRootSlots - 2);  // the volume label "TAMRIX" and "config"
    EXPECT_TRUE(root.FixedSize);
    EXPECT_TRUE(volume->Folders.at("CONFIG").Entries.empty());

    // The build's files fit to the last cluster, and not one byte more.
    std::vector<TFloppyFile> files = {
        {"a:\\config\\tamrix.cfg", 300}, {"a:\\packages", 0}, {"a:\\modules.tgz", kFreeBytes - kSectorSize}};
    EXPECT_TRUE(FloppyBudget(*volume, files).Fits);
    files.back().Size += 1;
    const TFloppyBudget over = FloppyBudget(*volume, files);
    EXPECT_FALSE(over.Fits);
    EXPECT_EQ(over.FreeBytes, kFreeBytes);
    EXPECT_EQ(over.NeededBytes, kFreeBytes + kSectorSize);
}

}  // namespace
}  // namespace tamrix
