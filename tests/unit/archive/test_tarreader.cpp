// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a driver archive back, against GNU tar and gzip as the writers:
// the gzip data unpacked as gzip unpacks it (a file of several members
// too), the entries and their bytes as tar lists them, and damaged data
// refused rather than half read.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "archive/tarreader.h"
#include "files.h"
#include "paths.h"
#include "shell.h"

namespace tamrix {
namespace {

using test::ReadAll;
using test::Shell;
using test::WriteAll;

// Each test works in a scratch folder named after itself, so tests do not see one another's files.
class TarReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("tarreader_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // The single quotes keep the shell from splitting the path, so neither the folder nor the name
    // may contain one. The name is joined straight on, which needs dir_ to end in a separator.
    std::string Quoted(const std::string& name) const { return "'" + dir_ + name + "'"; }
    std::string dir_;
};

TEST_F(TarReaderTest, GzipDataUnpacksAsGzipUnpacksIt) {
    std::string bytes;
    // Bits 11 to 18 of the product give a repeatable, scattered byte: for i = 1 the product is
    // 0x9E3779B1 and the byte 0xEF.
    for (std::size_t i = 0; i < 200000; ++i) bytes += static_cast<char>((i * 2654435761u) >> 11);
    WriteAll(dir_ + "one", bytes);
    WriteAll(dir_ + "two", "a second member\n");
    ASSERT_EQ(Shell("gzip -9c " + Quoted("one") + " > " + Quoted("one.gz")).first, 0);
    ASSERT_EQ(Shell("gzip -1c " + Quoted("two") + " > " + Quoted("two.gz")).first, 0);
    // Gzip files joined end to end are still one valid gzip file, so a reader that stops after the
    // first member would lose the text of "two".
    ASSERT_EQ(Shell("cat " + Quoted("one.gz") + " " + Quoted("two.gz") + " > " + Quoted("both.gz")).first, 0);
    ASSERT_EQ(Shell("gzip -c < /dev/null > " + Quoted("empty.gz")).first, 0);

    EXPECT_EQ(Gunzip(ReadAll(dir_ + "one.gz")), bytes);
    EXPECT_EQ(Gunzip(ReadAll(dir_ + "both.gz")), Shell("gzip -dc " + Quoted("both.gz")).second);
    // The optional holds an empty string here. An empty file is a success, unlike the refusals
    // below, which hold nothing.
    EXPECT_EQ(Gunzip(ReadAll(dir_ + "empty.gz")), "");
    // Bigger than the room it may take: refused, not cut.
    EXPECT_FALSE(Gunzip(ReadAll(dir_ + "one.gz"), 100000));

    const std::string good = ReadAll(dir_ + "one.gz");
    std::string flipped = good;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x20);
    std::string wrongLength = good;
    // The last byte is the top byte of the unpacked length, stored low byte first. Changing it
    // from 0 to 1 claims 16977216 bytes instead of 200000.
    wrongLength[wrongLength.size() - 1] = static_cast<char>(wrongLength.back() ^ 1);
    // Cutting nine bytes takes the eight-byte trailer and the last byte of the compressed data.
    for (const std::string& damaged : {std::string(), std::string("not gzip at all"), good.substr(0, good.size() - 9),
                                       flipped, wrongLength, good + "trailing"})
        EXPECT_FALSE(Gunzip(damaged)) << damaged.size();
}

TEST_F(TarReaderTest, EntriesAreWhatGnuTarWrote) {
    // A folder name of 120 characters does not fit tar's 100-byte name field, so GNU tar has to
    // write its long-name entries.
    std::filesystem::create_directories(dir_ + "tree/lib/modules/" + std::string(120, 'd'));
    WriteAll(dir_ + "tree/etc-modules", "af_packet\ne100\n");
    // 1500 bytes fill two 512-byte blocks and part of a third, so the reader must drop 36 bytes of
    // padding.
    WriteAll(dir_ + "tree/lib/modules/" + std::string(120, 'd') + "/long.o", std::string(1500, 'x'));
    WriteAll(dir_ + "tree/empty", "");
    ASSERT_EQ(Shell("ln -s 2.4.25 " + Quoted("tree/lib/modules/current")).first, 0);
    ASSERT_EQ(Shell("cd " + Quoted("tree") + " && tar --format=gnu -czf ../a.tgz etc-modules lib empty").first, 0);

    const std::string packed = ReadAll(dir_ + "a.tgz");
    const std::optional<std::string> archive = Gunzip(packed);
    ASSERT_TRUE(archive);
    const auto entries = ReadTarEntries(*archive);
    ASSERT_TRUE(entries);
    std::string listing;
    for (const TTarEntry& entry : *entries) {
        // Tar lists folders with a closing slash, so the entry names must keep it for the
        // comparison below to hold.
        listing += entry.Name + "\n";
        if (entry.Type == '0') {
            EXPECT_EQ(entry.Data, ReadAll(dir_ + "tree/" + entry.Name)) << entry.Name;
        }
        if (entry.Type == '2') {
            EXPECT_EQ(entry.Link, "2.4.25");
        }
    }
    EXPECT_EQ(listing, Shell("tar -tzf " + Quoted("a.tgz")).second);
    EXPECT_EQ(TarFileOf(packed, "etc-modules"), "af_packet\ne100\n");
    EXPECT_FALSE(TarFileOf(packed, "etc/modules"));
    // The folder is in the archive, but asking for it as a file finds nothing.
    EXPECT_FALSE(TarFileOf(packed, "lib"));

    // A header whose check sum fails, and data that ends inside an entry.
    std::string badSum = *archive;
    // Byte 10 is the last letter of "etc-modules" in the first header. Turning 's' into 'r' lowers
    // the sum by one.
    badSum[10] = static_cast<char>(badSum[10] ^ 1);
    EXPECT_FALSE(ReadTarEntries(badSum));
    // The full name stands in the data block of the long-name entry, and the division rounds down
    // to that block's start. Two blocks on, past the name and the real header, come the 1500
    // bytes, of which 100 are kept.
    const std::size_t longHeader = archive->find(std::string(120, 'd') + "/long.o") / 512 * 512;
    EXPECT_FALSE(ReadTarEntries(archive->substr(0, longHeader + 2 * 512 + 100)));
    EXPECT_FALSE(TarFileOf("not gzip", "etc-modules"));
}

}  // namespace
}  // namespace tamrix
