// SPDX-License-Identifier: GPL-3.0-or-later
// The FAT reader and the space budget, against mtools: the volumes mformat
// makes, the free space mdir reports, and copies with mcopy until the disk
// is full.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files.h"
#include "floppy/fatvolume.h"
#include "paths.h"
#include "shell.h"

namespace tamrix {
namespace {

using test::ProgramPath;
using test::ReadAll;
using test::Shell;
using test::WriteAll;

// "1 456 128 bytes free" as mdir prints it.
std::uint64_t MdirFree(const std::string& image) {
    const std::string listing = Shell("mdir -i " + image + " ::/").second;
    const std::size_t end = listing.find(" bytes free");
    EXPECT_NE(end, std::string::npos) << listing;
    std::size_t start = listing.rfind('\n', end);
    std::uint64_t value = 0;
    for (std::size_t i = start == std::string::npos ? 0 : start; i < end; ++i)
        if (listing[i] >= '0' && listing[i] <= '9') value = value * 10 + static_cast<std::uint64_t>(listing[i] - '0');
    return value;
}

// A named value of minfo's boot sector listing ("sectors per cluster: 1").
std::uint64_t MinfoField(const std::string& image, const std::string& name) {
    const std::string info = Shell("minfo -i " + image + " ::").second;
    const std::size_t at = info.find(name + ": ");
    EXPECT_NE(at, std::string::npos) << name << "\n" << info;
    return std::stoull(info.substr(at + name.size() + 2));
}

class FatVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            test::MakeScratchDir(std::string("fat_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        image_ = dir_ + "base.img";
    }

    // A fresh volume with a "config" folder, as the base image has.
    void Format(const std::string& options) {
        std::filesystem::remove(image_);
        ASSERT_EQ(Shell("mformat -i " + image_ + " -C " + options + " ::").first, 0);
        ASSERT_EQ(Shell("mmd -i " + image_ + " ::/config").first, 0);
    }

    // A file of `size` bytes in the scratch folder, named as on the floppy.
    std::string Source(const std::string& name, std::uint64_t size) {
        const std::string path = dir_ + "src/" + name;
        std::filesystem::create_directories(dir_ + "src");
        WriteAll(path, std::string(size, 'x'));
        return path;
    }

    // Copies the files with mcopy, as the build puts them on the disk; true when all went on.
    bool CopyAll(const std::vector<TFloppyFile>& files) {
        for (const TFloppyFile& file : files) {
            std::string volumePath = "::/" + file.FloppyPath.substr(3);
            for (char& c : volumePath)
                if (c == '\\') c = '/';
            const std::string name = volumePath.substr(volumePath.rfind('/') + 1);
            if (Shell("mcopy -i " + image_ + " -o -D o " + Source(name, file.Size) + " " + volumePath).first != 0)
                return false;
        }
        return true;
    }

    std::optional<TFatVolume> Read() { return ReadFatVolume(ProgramPath(image_)); }

    std::string dir_;
    std::string image_;
};

TEST_F(FatVolumeTest, GeometryAndFreeSpaceAreWhatMtoolsReads) {
    // 720 KB, 1.44 MB, 2.88 MB floppies (FAT12), and a 2.88 MB volume of
    // one-sector clusters, which takes FAT16.
    for (const std::string options : {"-f 720", "-f 1440", "-f 2880", "-T 5760 -h 2 -s 36 -c 1 -r 14"}) {
        SCOPED_TRACE(options);
        Format(options);
        ASSERT_EQ(Shell("mcopy -i " + image_ + " " + Source("modules.tgz", 5000) + " ::/").first, 0);
        const auto volume = Read();
        ASSERT_TRUE(volume);
        EXPECT_EQ(volume->BytesPerSector, MinfoField(image_, "sector size"));
        EXPECT_EQ(volume->SectorsPerCluster, MinfoField(image_, "cluster size"));
        EXPECT_EQ(volume->FatBits, options.find("-c 1") != std::string::npos ? 16 : 12);
        EXPECT_EQ(volume->FreeBytes(), MdirFree(image_));
        ASSERT_TRUE(volume->Folders.count(""));
        ASSERT_TRUE(volume->Folders.count("CONFIG"));
        EXPECT_TRUE(volume->Folders.at("").FixedSize);
        EXPECT_FALSE(volume->Folders.at("CONFIG").FixedSize);
        std::vector<std::string> names;
        for (const TFatEntry& entry : volume->Folders.at("").Entries) names.push_back(entry.ShortName);
        EXPECT_EQ(names, (std::vector<std::string>{"CONFIG", "MODULES.TGZ"}));
        const TFatEntry& tgz = volume->Folders.at("").Entries[1];
        EXPECT_EQ(tgz.Size, 5000u);
        EXPECT_EQ(tgz.Clusters, (5000 + volume->ClusterBytes() - 1) / volume->ClusterBytes());
    }
}

TEST_F(FatVolumeTest, LongNamesAndNestedFoldersAreRead) {
    Format("-f 1440");
    ASSERT_EQ(Shell("mmd -i " + image_ + " ::/config/Deeper.Folder").first, 0);
    ASSERT_EQ(
        Shell("mcopy -i " + image_ + " " + Source("Rather.long-name.text", 700) + " ::/config/Deeper.Folder/").first,
        0);
    const auto volume = Read();
    ASSERT_TRUE(volume);
    ASSERT_EQ(volume->Folders.count("CONFIG\\DEEPER~1.FOL"), 1u);
    const TFatFolder& deeper = volume->Folders.at("CONFIG\\DEEPER~1.FOL");
    ASSERT_EQ(deeper.Entries.size(), 1u);
    EXPECT_EQ(deeper.Entries[0].LongName, "Rather.long-name.text");
    EXPECT_EQ(deeper.Entries[0].Size, 700u);
    EXPECT_EQ(volume->Folders.at("CONFIG").Entries[0].LongName, "Deeper.Folder");
}

// Files read back from the image's bytes are what mtype reads: in the root
// and in folders, by short and long name in any letter case, one cluster
// or many, and scattered over the disk after others were deleted.
TEST_F(FatVolumeTest, FilesReadBackAreWhatMtoolsReads) {
    for (const std::string options : {"-f 1440", "-f 720", "-T 5760 -h 2 -s 36 -c 1 -r 14"}) {
        SCOPED_TRACE(options);
        Format(options);
        std::string random;
        for (std::size_t i = 0; i < 300000; ++i) random += static_cast<char>((i * 2654435761u) >> 13);
        WriteAll(dir_ + "big.bin", random);
        // Small files first and one deleted between them, so the large one takes the gaps.
        for (const char* name : {"a", "b", "c"})
            ASSERT_EQ(Shell("mcopy -i " + image_ + " " + Source(name, 600) + " ::/").first, 0);
        ASSERT_EQ(Shell("mdel -i " + image_ + " ::/b").first, 0);
        ASSERT_EQ(Shell("mcopy -i " + image_ + " " + dir_ + "big.bin ::/modules.tgz").first, 0);
        ASSERT_EQ(Shell("mcopy -i " + image_ + " " + Source("tamrix.cfg", 1) + " ::/config/").first, 0);
        WriteAll(dir_ + "Long Name.txt", "by its long name\n");
        ASSERT_EQ(Shell("mcopy -i " + image_ + " '" + dir_ + "Long Name.txt' ::/config/").first, 0);
        ASSERT_EQ(Shell("mcopy -i " + image_ + " " + Source("packages", 0) + " ::/").first, 0);

        const std::string image = ReadAll(image_);
        for (const char* path : {"a:\\modules.tgz", "a:\\config\\tamrix.cfg", "A:\\CONFIG\\TAMRIX.CFG",
                                 "a:\\config\\long name.txt", "a:\\packages", "a:\\c"}) {
            std::string bytes;
            ASSERT_EQ(ReadFatFile(image, path, bytes), TFatLookup::Found) << path;
            std::string volumePath = std::string("::/") + (path + 3);
            for (char& ch : volumePath)
                if (ch == '\\') ch = '/';
            EXPECT_EQ(bytes, Shell("mtype -i " + image_ + " '" + volumePath + "'").second) << path;
        }
        std::string bytes = "stale";
        for (const char* path : {"a:\\b", "a:\\config\\modules.tgz", "a:\\config", "a:\\none\\tamrix.cfg"}) {
            EXPECT_EQ(ReadFatFile(image, path, bytes), TFatLookup::NoFile) << path;
            EXPECT_EQ(bytes, "");
        }
        // An image cut off inside the large file claims sectors it lacks: no volume to read.
        EXPECT_EQ(ReadFatFile(image.substr(0, 100000), "a:\\modules.tgz", bytes), TFatLookup::NoVolume);
        // A length its clusters cannot hold.
        std::string longer = image;
        const std::size_t entry = longer.find("MODULES TGZ");
        ASSERT_NE(entry, std::string::npos);
        longer[entry + 31] = '\x7F';
        EXPECT_EQ(ReadFatFile(longer, "a:\\modules.tgz", bytes), TFatLookup::Damaged);
        EXPECT_EQ(ReadFatFile(std::string(image.size(), '\xF6'), "a:\\modules.tgz", bytes), TFatLookup::NoVolume);
    }
}

TEST_F(FatVolumeTest, WhatIsNoFatVolumeReadsAsNothing) {
    Format("-f 1440");
    const std::string good = ReadAll(image_);
    std::string noFat = good;
    noFat[22] = noFat[23] = '\0';  // no sectors per FAT: FAT32's boot sector, or garbage
    std::string badSector = good;
    badSector[11] = 0x01;  // 257-byte sectors
    const std::vector<std::string> images = {"",        std::string(1474560, '\0'),  good.substr(0, 4096), noFat,
                                             badSector, std::string(1474560, '\xF6')};
    for (const std::string& bytes : images) {
        WriteAll(image_, bytes);
        EXPECT_FALSE(Read()) << bytes.size();
    }
    EXPECT_FALSE(ReadFatVolume(ProgramPath(dir_ + "missing.img")));
    std::filesystem::create_symlink("/dev/zero", dir_ + "zero.img");
    EXPECT_FALSE(ReadFatVolume(ProgramPath(dir_ + "zero.img")));
}

TEST_F(FatVolumeTest, BudgetAgreesWithMcopyFillingTheDisk) {
    struct Case {
        const char* what;
        std::vector<TFloppyFile> before;  // already on the image
        std::vector<TFloppyFile> files;
        int slack;  // bytes added to the largest file beyond the free space (0: fills it exactly)
    };
    // The base image's free space, found below, is `free`; the last file of
    // each case takes what is left, give or take the slack.
    const std::vector<Case> cases = {
        {"fills the disk exactly", {}, {{"a:\\config\\tamrix.cfg", 300}, {"a:\\modules.tgz", 0}}, 0},
        {"one byte too many", {}, {{"a:\\config\\tamrix.cfg", 300}, {"a:\\modules.tgz", 0}}, 1},
        {"replaces a file that gives its clusters back",
         {{"a:\\modules.tgz", 200000}},
         {{"a:\\packages", 10}, {"a:\\modules.tgz", 0}},
         0},
        {"replaced and still too large", {{"a:\\modules.tgz", 200000}}, {{"a:\\modules.tgz", 0}}, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Format("-f 1440");
        ASSERT_TRUE(CopyAll(c.before));
        const auto volume = Read();
        ASSERT_TRUE(volume);
        // Size the last file so the whole set takes the free space exactly.
        std::vector<TFloppyFile> files = c.files;
        files.back().Size = 0;
        const TFloppyBudget without = FloppyBudget(*volume, files);
        ASSERT_TRUE(without.Fits);
        files.back().Size = without.FreeBytes - without.NeededBytes + static_cast<std::uint64_t>(c.slack);

        const TFloppyBudget budget = FloppyBudget(*volume, files);
        EXPECT_EQ(budget.Fits, c.slack == 0);
        EXPECT_EQ(budget.NeededKB, (budget.NeededBytes + 1023) / 1024);
        EXPECT_EQ(budget.FreeKB, budget.FreeBytes / 1024);
        if (!budget.Fits) {
            EXPECT_GT(budget.NeededKB, budget.FreeKB);
        }
        EXPECT_EQ(CopyAll(files), budget.Fits);
        if (budget.Fits) {
            EXPECT_EQ(MdirFree(image_), 0u);
        }
    }
}

TEST_F(FatVolumeTest, FoldersThatMustGrowAndAFullRootFolderAreCounted) {
    // 14 entries fill the first cluster of a folder after "." and "..";
    // the fifteenth needs another cluster.
    Format("-f 1440");
    auto volume = Read();
    ASSERT_TRUE(volume);
    std::vector<TFloppyFile> files;
    for (int i = 0; i < 15; ++i) files.push_back({"a:\\config\\file" + std::to_string(i) + ".cfg", 512});
    TFloppyBudget budget = FloppyBudget(*volume, files);
    EXPECT_EQ(budget.NeededBytes, (15 + 1) * 512u);
    const std::uint64_t before = MdirFree(image_);
    ASSERT_TRUE(CopyAll(files));
    EXPECT_EQ(before - MdirFree(image_), budget.NeededBytes);

    // The root folder of a 1.44 MB floppy holds 224 entries, "config" one of them.
    Format("-f 1440");
    volume = Read();
    ASSERT_TRUE(volume);
    files.clear();
    for (int i = 0; i < 223; ++i) files.push_back({"a:\\f" + std::to_string(i), 1});
    EXPECT_TRUE(FloppyBudget(*volume, files).Fits);
    files.push_back({"a:\\modules.tgz", 1});
    budget = FloppyBudget(*volume, files);
    EXPECT_TRUE(budget.RootFolderFull);
    EXPECT_FALSE(budget.Fits);
    EXPECT_FALSE(CopyAll(files));
}

}  // namespace
}  // namespace tamrix
