// SPDX-License-Identifier: GPL-3.0-or-later
// Volumes crafted against the FAT reader: each is read as every other
// reader reads it or refused with its reason, and none takes more work than
// the volume has entries and clusters, counted in steps, not in time.
#include <gtest/gtest.h>

#include <string>

#include "craftedvolumes.h"
#include "floppy/diskplaces.h"
#include "floppy/fatvolume.h"

namespace tamrix::test {
namespace {

TEST(FatCraftedVolumes, AreReadAsEveryReaderReadsThemOrRefusedInBoundedWork) {
    for (const TCraftedVolume& crafted : CraftedVolumes(5760)) {
        SCOPED_TRACE(crafted.Name);
        ASSERT_EQ(crafted.Bytes.size() % 512, 0u);
        // A step for every 32-byte entry and for every cluster, with room to spare.
        const std::uint64_t bound = crafted.Bytes.size() / 16;
        TFatReadNote note;
        const auto volume = ReadFatVolumeOf(crafted.Bytes, note);
        EXPECT_EQ(volume.has_value(), crafted.Reads) << note.Fault;
        if (!crafted.Reads) {
            EXPECT_NE(note.Fault.find(crafted.Fault), std::string::npos) << note.Fault;
        }
        EXPECT_LE(note.Steps, bound);
        for (const char* path : {kFloppyConfig, kFloppyArchive, kFloppyPackages}) {
            std::string bytes;
            TFatReadNote lookup;
            const TFatLookup found = ReadFatFile(crafted.Bytes, path, bytes, lookup);
            EXPECT_LE(lookup.Steps, bound) << path;
            if (!crafted.Reads) {
                EXPECT_EQ(found, TFatLookup::NoVolume) << path;
            }
        }
    }
}

TEST(FatCraftedVolumes, TheSoundOnesGiveTheFilesOtherReadersGive) {
    for (const TCraftedVolume& crafted : CraftedVolumes(5760)) {
        if (!crafted.Reads) continue;
        SCOPED_TRACE(crafted.Name);
        std::string bytes;
        if (crafted.Name == "sound" || crafted.Name == "long-name-bad-checksum") {
            ASSERT_EQ(ReadFatFile(crafted.Bytes, kFloppyConfig, bytes), TFatLookup::Found);
            EXPECT_EQ(bytes, "HOSTNAME='own'\nX=1\n");
        }
    }
    // A long name whose checksum is another entry's names nothing: the entry has its short name alone.
    for (const TCraftedVolume& crafted : CraftedVolumes(5760)) {
        if (crafted.Name != "long-name-bad-checksum") continue;
        std::string bytes;
        EXPECT_EQ(ReadFatFile(crafted.Bytes, "a:\\config\\evil.cfg", bytes), TFatLookup::Found);
        const auto volume = ReadFatVolumeOf(crafted.Bytes);
        ASSERT_TRUE(volume);
        for (const TFatEntry& entry : volume->Folders.at("CONFIG").Entries) EXPECT_EQ(entry.LongName, "");
    }
}

}  // namespace
}  // namespace tamrix::test
