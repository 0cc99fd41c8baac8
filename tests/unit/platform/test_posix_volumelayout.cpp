// SPDX-License-Identifier: GPL-3.0-or-later
// Where a volume keeps its file system, against what mtools made: the boot
// sector, the first FAT, the root folder and every folder below it, and a
// folder chain that loops back on itself ends.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files.h"
#include "paths.h"
#include "platform/posix/posix_volumelayout.h"
#include "shell.h"

namespace tamrix::posix {
namespace {

std::set<std::size_t> Sectors(const std::string& volume) {
    std::set<std::size_t> sectors;
    for (const auto& [at, length] : FileSystemRuns(volume))
        for (std::size_t sector = at / 512; sector * 512 < at + length; ++sector) sectors.insert(sector);
    return sectors;
}

TEST(VolumeLayout, BootSectorFirstFatAndEveryFolderOfAFloppy) {
    const std::string image = test::MakeScratchDir("volume_layout") + "floppy.img";
    ASSERT_EQ(test::Shell("mformat -i " + image + " -C -f 1440 :: && mmd -i " + image +
                          " ::/config ::/config/deep &&"
                          " echo x > " +
                          image + ".x && mcopy -i " + image + " " + image + ".x ::/config/deep/file")
                  .first,
              0);
    std::string volume = test::ReadAll(image);
    std::set<std::size_t> expected;
    for (std::size_t sector = 0; sector <= 9; ++sector) expected.insert(sector);    // boot, the first FAT's 9
    for (std::size_t sector = 19; sector <= 32; ++sector) expected.insert(sector);  // 14 root, past the second FAT
    // The folders take clusters 2 and 3 (sectors 33 and 34); the file, cluster 4, is no part of it.
    expected.insert(33);
    expected.insert(34);
    EXPECT_EQ(Sectors(volume), expected);

    // config's chain pointing back at itself: looked at once, then no further.
    volume[512 + 3] = 0x02;  // FAT12 entry of cluster 2 is 0x002 (low byte at 3, high nibble at 4)
    volume[512 + 4] = static_cast<char>(static_cast<unsigned char>(volume[512 + 4]) & 0xF0);
    EXPECT_EQ(Sectors(volume), expected);
    // A volume that makes no sense gives only its first sector.
    EXPECT_EQ(Sectors(std::string(1474560, '\0')), std::set<std::size_t>{0});
}

}  // namespace
}  // namespace tamrix::posix
