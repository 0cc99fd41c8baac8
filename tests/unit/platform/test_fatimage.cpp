// SPDX-License-Identifier: GPL-3.0-or-later
// Files written into a floppy image's FAT12 volume, as a build composes its
// disk, read back by the program's own FAT reader.
#include <gtest/gtest.h>

#include <string>

#include "files.h"
#include "floppy/fatvolume.h"
#include "paths.h"
#include "platform/fatimage.h"
#include "platform/platform.h"

namespace tamrix {
namespace {

using fatimage::ReadFatFile;
using fatimage::WriteFatFile;

// The installation's base image: an empty FAT12 floppy with its config folder.
std::string BaseImage() { return test::ReadAll(test::AppDir() + "images/tamrix.img"); }

std::string Read(const std::string& image, const char* path) {
    std::string bytes;
    EXPECT_EQ(tamrix::ReadFatFile(image, path, bytes), TFatLookup::Found) << path;
    return bytes;
}

TEST(FatImage, WrittenFilesReadBackAndReplaceThemselves) {
    std::string image = BaseImage();
    const std::string large(100000, 'x');
    ASSERT_EQ(WriteFatFile(image, "a:\\modules.tgz", large), win::ERROR_SUCCESS);
    ASSERT_EQ(WriteFatFile(image, "a:\\config\\tamrix.cfg", "LOCAL_IPADDR=192.168.0.1\n"), win::ERROR_SUCCESS);
    ASSERT_EQ(WriteFatFile(image, "a:\\packages", ""), win::ERROR_SUCCESS);
    EXPECT_EQ(Read(image, "a:\\modules.tgz"), large);
    EXPECT_EQ(Read(image, "a:\\config\\tamrix.cfg"), "LOCAL_IPADDR=192.168.0.1\n");
    EXPECT_EQ(Read(image, "a:\\packages"), "");
    std::string back;
    EXPECT_EQ(ReadFatFile(image, "a:\\config\\tamrix.cfg", back), win::ERROR_SUCCESS);
    EXPECT_EQ(back, "LOCAL_IPADDR=192.168.0.1\n");

    // A second build's copies take the place of the first's: the space stays what it was.
    const std::optional<TFatVolume> before = ReadFatVolumeOf(image);
    ASSERT_TRUE(before);
    ASSERT_EQ(WriteFatFile(image, "a:\\modules.tgz", large), win::ERROR_SUCCESS);
    const std::optional<TFatVolume> after = ReadFatVolumeOf(image);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->FreeBytes(), before->FreeBytes());
}

TEST(FatImage, WhatCannotBeWrittenLeavesTheImageAsItWas) {
    const std::string blank = BaseImage();
    const struct {
        const char* path;
        std::string data;
        std::uint32_t error;
    } cases[] = {
        {"a:\\modules.tgz", std::string(1500000, 'x'), win::ERROR_DISK_FULL},
        {"a:\\none\\tamrix.cfg", "x", win::ERROR_PATH_NOT_FOUND},
        {"a:\\config", "x", win::ERROR_ACCESS_DENIED},
        {"a:\\a name too long.txt", "x", 123 /* ERROR_INVALID_NAME */},
    };
    for (const auto& each : cases) {
        std::string image = blank;
        EXPECT_EQ(WriteFatFile(image, each.path, each.data), each.error) << each.path;
        EXPECT_EQ(image, blank) << each.path;
    }
    // A file too large to take the place of one already there leaves that one whole.
    std::string holding = blank;
    ASSERT_EQ(WriteFatFile(holding, "a:\\modules.tgz", "old"), win::ERROR_SUCCESS);
    const std::string before = holding;
    EXPECT_EQ(WriteFatFile(holding, "a:\\modules.tgz", std::string(1500000, 'x')), win::ERROR_DISK_FULL);
    EXPECT_EQ(holding, before);
    EXPECT_EQ(Read(holding, "a:\\modules.tgz"), "old");
    std::string nothing(1474560, '\0');
    EXPECT_EQ(WriteFatFile(nothing, "a:\\packages", ""), win::ERROR_UNRECOGNIZED_MEDIA);
    std::string back;
    EXPECT_EQ(ReadFatFile(blank, "a:\\packages", back), win::ERROR_FILE_NOT_FOUND);
}

TEST(FatImage, AFullFolderGrowsByACluster) {
    std::string image = BaseImage();
    // A one-sector cluster holds 16 entries: ".", ".." and 14 more, then the folder grows.
    for (int i = 0; i < 20; ++i) {
        const std::string name = "a:\\config\\file" + std::to_string(i) + ".txt";
        ASSERT_EQ(WriteFatFile(image, name, "n" + std::to_string(i)), win::ERROR_SUCCESS) << name;
    }
    for (int i = 0; i < 20; ++i) {
        const std::string name = "a:\\config\\file" + std::to_string(i) + ".txt";
        EXPECT_EQ(Read(image, name.c_str()), "n" + std::to_string(i));
    }
}

}  // namespace
}  // namespace tamrix
