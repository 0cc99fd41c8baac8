// What a killed build leaves in TEMP: the compressor's unfinished file is
// known by the name gzip really gives it, and only our own files go.
#include "staletemp.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "buildpipeline.h"
#include "fake_platform.h"
#include "files.h"
#include "gzmain.h"
#include "paths.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// Checks the rule that decides which names in a temp folder count as unfinished compressor output,
// and the removal that works on such a folder. The rule first gets made-up names, then the name
// gzmain really uses, seen while its source is held back. The last test fills a folder with
// leftovers and look-alikes, runs RemoveStaleTempFiles and checks both what went and what stayed.
TEST(StaleTempFiles, TheNameRuleTakesOnlyTheCompressorsOwnPattern) {
    for (const char* name : {"modules.tgz.tmp00000000", "modules.tgz.tmpa1b2c3d4", "modules.tgz.tmpzzzzzzzz"})
        EXPECT_TRUE(IsCompressorLeftover(name)) << name;
    // Each name misses on one point: a suffix of none, seven or nine characters, capitals, a dash,
    // another base name, or a letter in front.
    for (const char* name : {"modules.tgz", "modules.tgz.tmp", "modules.tgz.tmp1234567", "modules.tgz.tmp123456789",
                             "modules.tgz.tmpABCDEFGH", "modules.tgz.tmp1234-678", "tamrix.cfg.tmp12345678",
                             "xmodules.tgz.tmp12345678"})
        EXPECT_FALSE(IsCompressorLeftover(name)) << name;
}

// gzip's unfinished output, caught while it waits for its source: a FIFO
// that the test feeds only after looking at the folder.
TEST(StaleTempFiles, TheRuleKnowsTheNameGzipReallyGivesItsUnfinishedFile) {
    const std::string dir = MakeScratchDir("stale_gzip");
    const std::string fifo = dir + "modules.tar";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string destination = dir + kArchiveFile;
    int status = -1;
    std::thread compressor([&] { status = gzmain(fifo.c_str(), destination.c_str()); });
    // Opening a FIFO for writing blocks until a reader has it open, which is why gzmain needs a
    // thread of its own.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);

    std::string seen;
    // The output may appear a little after the source is opened, so the folder is looked at up to
    // 500 times, 10 ms apart.
    for (int i = 0; i < 500 && seen.empty(); ++i) {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(std::string(kArchiveFile) + ".", 0) == 0)
                seen = entry.path().filename().string();
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Closing the writer gives gzmain its end of input; without that the join would wait for ever.
    ASSERT_EQ(::write(writer, "data", 4), 4);
    ::close(writer);
    compressor.join();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(IsCompressorLeftover(seen)) << seen;
}

TEST(StaleTempFiles, RemovalTakesOurLeftoversAndLeavesEverythingElse) {
    const std::string dir = MakeScratchDir("stale_removal");
    for (const char* name : {"modules.tar", "modules.tgz.tmp12345678", "modules.tgz.tmpabcdefgh", "modules.tgz",
                             "modules.tgz.tmpABCDEFGH", "other.tmp12345678"})
        WriteAll(dir + name, "x");
    // The suffix "folder00" has eight fitting characters, so only being a folder can save this
    // one.
    fs::create_directory(dir + "modules.tgz.tmpfolder00");
    FakePlatform platform;
    ScopedPlatform scope(platform);

    RemoveStaleTempFiles(ProgramPath(dir));

    for (const char* name : {"modules.tar", "modules.tgz.tmp12345678", "modules.tgz.tmpabcdefgh"})
        EXPECT_FALSE(fs::exists(dir + name)) << name;
    for (const char* name : {"modules.tgz", "modules.tgz.tmpABCDEFGH", "other.tmp12345678", "modules.tgz.tmpfolder00"})
        EXPECT_TRUE(fs::exists(dir + name)) << name;
}

}  // namespace
}  // namespace tamrix::test
