// SPDX-License-Identifier: GPL-3.0-or-later
// gzmain checked by the gzip program itself, and by BusyBox as the router
// unpacks the archive.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "gzipdata.h"
#include "gzmain.h"
#include "paths.h"
#include "shell.h"

namespace {

namespace fs = std::filesystem;

using tamrix::test::EntriesIn;
using tamrix::test::MixedData;
using tamrix::test::ReadAll;
using tamrix::test::WriteAll;

// Keeps only the first member of the helper's result, the status that the tests compare with 0;
// whatever else the helper returns is dropped.
int Shell(const std::string& command) { return tamrix::test::Shell(command).first; }

class GzmainTest : public ::testing::Test {
protected:
    // The running test's name goes into the directory name, so the tests of this fixture do not
    // share files and the entry counts below see only their own.
    void SetUp() override {
        dir = tamrix::test::MakeScratchDir(std::string("gzip_") +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    std::string dir;
};

// The largest case is more than the library compresses in one piece, so its
// file holds more than one gzip member.
TEST_F(GzmainTest, OutputPassesGzipTestAndDecompressesToTheSource) {
    // No bytes, three bytes, and 9 MiB plus 123, which is 9437307 bytes. The rounds reuse the same
    // file names, so from the second one on gzmain also has to replace the archive of the round
    // before.
    const std::string cases[] = {std::string(), std::string("abc"), MixedData(9 * 1024 * 1024 + 123)};
    for (const std::string& data : cases) {
        const std::string source = dir + "modules.tar";
        const std::string packed = dir + "modules.tgz";
        WriteAll(source, data);
        ASSERT_EQ(gzmain(source.c_str(), packed.c_str()), 0) << data.size();
        EXPECT_EQ(Shell("gzip -t '" + packed + "'"), 0) << data.size();
        ASSERT_EQ(Shell("gzip -dc '" + packed + "' > '" + dir + "back'"), 0);
        EXPECT_TRUE(ReadAll(dir + "back") == data) << data.size();
        // The shell empties "back" before BusyBox starts, so the comparison below cannot pass on
        // what gzip left there.
        ASSERT_EQ(Shell("busybox gunzip -c '" + packed + "' > '" + dir + "back'"), 0);
        EXPECT_TRUE(ReadAll(dir + "back") == data) << data.size() << ": BusyBox reads it otherwise";
        EXPECT_EQ(EntriesIn(dir), 3u);  // source, packed, back: no temporary left
        struct stat st {};
        ASSERT_EQ(::stat(packed.c_str(), &st), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so the
        // archive must be readable and writable by its owner and carry nothing more.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        // A gzip header and trailer alone take 18 bytes, so the empty and the three-byte source
        // grow; only the large one has to shrink.
        if (data.size() > 1000) {
            EXPECT_LT(st.st_size, static_cast<off_t>(data.size()));
        }
    }
}

// libdeflate at its top level, as its own gzip program compresses: smaller
// than gzip's best.
TEST_F(GzmainTest, CompressesAsWellAsLibdeflateAtItsTopLevel) {
    const std::string source = dir + "modules.tar";
    WriteAll(source, MixedData(1024 * 1024));
    ASSERT_EQ(gzmain(source.c_str(), (dir + "ours.gz").c_str()), 0);
    // Both tools read standard input, and gzip also gets -n, so no stored file name adds to the
    // sizes compared below.
    ASSERT_EQ(Shell("libdeflate-gzip -12 -c < '" + source + "' > '" + dir + "libdeflate.gz'"), 0);
    ASSERT_EQ(Shell("gzip -9 -n -c < '" + source + "' > '" + dir + "gzip.gz'"), 0);
    const auto ours = fs::file_size(dir + "ours.gz");
    EXPECT_LE(ours, fs::file_size(dir + "libdeflate.gz"));
    EXPECT_LT(ours, fs::file_size(dir + "gzip.gz"));
}

TEST_F(GzmainTest, ReplacesAnExistingDestinationAndNeverWritesThroughALink) {
    const std::string source = dir + "modules.tar";
    const std::string packed = dir + "modules.tgz";
    WriteAll(source, "fresh");
    WriteAll(dir + "victim", "keep me");
    fs::create_symlink(dir + "victim", packed);
    ASSERT_EQ(gzmain(source.c_str(), packed.c_str()), 0);
    // is_symlink looks at the name itself without following it: the link must have given way to a
    // regular archive, with its old target unchanged.
    EXPECT_FALSE(fs::is_symlink(packed));
    EXPECT_EQ(ReadAll(dir + "victim"), "keep me");
    // The pipeline's status is that of grep, which with -x accepts only a whole line "fresh".
    EXPECT_EQ(Shell("gzip -dc '" + packed + "' | grep -qx fresh"), 0);
}

TEST_F(GzmainTest, FailureLeavesNoDestinationAndNoTemporary) {
    const std::string source = dir + "modules.tar";
    WriteAll(source, MixedData(100000));
    fs::create_directory(dir + "folder");
    struct Case {
        std::string source;
        std::string destination;
    } cases[] = {
        {dir + "missing.tar", dir + "out.tgz"},    // unreadable source
        {dir + "folder", dir + "out.tgz"},         // a folder is no source
        {source, dir + "no/such/folder/out.tgz"},  // unwritable destination
        {source, dir + "folder"},                  // cannot replace a folder
        {source, ""},
    };
    // Counted after the source and the folder are made, so any entry a failed call leaves behind
    // raises the number.
    const std::size_t before = EntriesIn(dir);
    for (const Case& c : cases) {
        EXPECT_NE(gzmain(c.source.c_str(), c.destination.c_str()), 0) << c.source << " -> " << c.destination;
        EXPECT_FALSE(fs::exists(dir + "out.tgz"));
        EXPECT_EQ(EntriesIn(dir), before);
        EXPECT_TRUE(fs::is_empty(dir + "folder"));
    }
    // Stands outside the table because a std::string cannot be built from a null pointer.
    EXPECT_NE(gzmain(nullptr, (dir + "out.tgz").c_str()), 0);
}

}  // namespace
