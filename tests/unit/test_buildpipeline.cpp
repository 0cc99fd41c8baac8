// The build pipeline without a window: the order of its stages as an
// observer sees them, and what a run leaves in TEMP and on the floppy.
#include "buildpipeline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_platform.h"
#include "files.h"
#include "paths.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// Every call as one line: "+image", "-image ok", "pause 250", "warning <text>".
class RecordingObserver final : public TBuildObserver {
public:
    void StageStarted(TBuildStage stage) override { events.push_back(std::string("+") + StageName(stage)); }
    void StageEnded(TBuildStage stage, bool succeeded) override {
        events.push_back(std::string("-") + StageName(stage) + (succeeded ? " ok" : " failed"));
    }
    // Percentages stay out of `events`, so the tests can compare the order of stages without
    // depending on how often progress is reported.
    void Progress(int percent) override { lastPercent = percent; }
    void Pause(std::uint32_t milliseconds) override { events.push_back("pause " + std::to_string(milliseconds)); }
    void Message(TBuildMessageKind kind, const std::string& text) override {
        events.push_back((kind == TBuildMessageKind::Warning ? "warning " : "information ") + text);
    }

    std::vector<std::string> events;
    // -1 means that no progress was reported at all.
    int lastPercent = -1;
};

// Runs the pipeline on a tiny installation written to scratch folders, with the fake platform in
// place of the real drive. Tests change `input` or `platform` first and then call Run.
class BuildPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Folders are named after the running test, so no test finds files that another one left
        // in TEMP.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        app = MakeScratchDir("pipeline_" + name + "_app");
        temp = MakeScratchDir("pipeline_" + name + "_temp");
        fs::create_directories(app + "images");
        fs::create_directories(app + "data");
        fs::create_directories(app + "files/modules");
        WriteAll(app + "images/tamrix.img", std::string(20 * 512, 'I'));
        WriteAll(app + "data/reqmods.txt", "af_packet\n");
        WriteAll(app + "data/modules.inf", "");
        // The first two are the drivers of the cards set below; the others serve the PPPoE runs.
        // Each file holds just its own module's name.
        for (const char* module : {"e100", "3c59x", "slhc", "ppp_generic", "ppp_synctty", "ppp_async"})
            WriteAll(app + "files/modules/" + module + ".o", module);

        input.AppDir = ProgramPath(app);
        input.TempDir = ProgramPath(temp);
        input.Config.LocalIP = "192.168.1.254";
        input.Config.LocalNetmask = "255.255.255.0";
        input.Config.AdminPassword = "secret";
        input.Modules.Card1.Driver = "e100";
        input.Modules.Card2.Driver = "3c59x";
    }

    // Each call makes a new pipeline but shares `input`, `observer`, `platform` and TEMP. A second
    // call therefore adds its events after those of the first.
    TBuildResult Run() {
        TBuildPipeline pipeline(input, observer);
        return pipeline.Run();
    }

    FakePlatform platform;
    // Must stay below `platform`: members are constructed in order of declaration and destroyed in
    // reverse, so the scope never outlives the platform it refers to.
    ScopedPlatform scope{platform};
    RecordingObserver observer;
    TBuildInput input;
    std::string app, temp;
};

TEST_F(BuildPipelineTest, AnEthernetRunPassesItsStagesInOrder) {
    const TBuildResult result = Run();
    EXPECT_TRUE(result.Succeeded);
    EXPECT_EQ(result.Stage, TBuildStage::Finished);
    EXPECT_EQ(result.Message, buildtext::kSucceeded);
    EXPECT_EQ(observer.lastPercent, 100);
    // Every file is made in TEMP before the first byte goes to drive A:.
    const std::vector<std::string> expected{
        "pause 250",         "+module-list",  "-module-list ok", "+manifest",       "-manifest ok",
        "+archive",          "-archive ok",   "+compress",       "-compress ok",    "+config",
        "-config ok",        "+packages",     "-packages ok",    "+space-check",    "-space-check ok",
        "+image",            "-image ok",     "+copy-archive",   "pause 1000",      "-copy-archive ok",
        "pause 1000",        "+copy-config",  "pause 1000",      "-copy-config ok", "+copy-packages",
        "-copy-packages ok", "+finished",     "pause 500",       "information " + buildtext::kSucceeded,
        "-finished ok"};
    // The whole list is compared, pauses and message included, so moving, adding or dropping a
    // stage or a pause in the pipeline has to be matched here.
    EXPECT_EQ(observer.events, expected);
    // The package stages still run for an Ethernet connection, as the events show, but they put no
    // file on the floppy.
    EXPECT_EQ(platform.FloppyFiles().count(kFloppyPackages), 0u);
    EXPECT_EQ(platform.FloppyFiles().at(kFloppyConfig), ReadAll(temp + kConfigFile));
}

TEST_F(BuildPipelineTest, ADryRunLeavesTheFloppyAlone) {
    input.DryRun = true;
    // PPPoE gives the run a packages file to make, so every one of the files below can be looked
    // for in TEMP.
    input.Config.InetType = TInetType::PPPoE;
    const TBuildResult result = Run();
    EXPECT_TRUE(result.Succeeded);
    // A dry run succeeds without the text that a real run ends with.
    EXPECT_TRUE(result.Message.empty());
    EXPECT_TRUE(platform.Disk().empty());
    EXPECT_TRUE(platform.FloppyFiles().empty());
    EXPECT_TRUE(platform.DeviceCalls().empty());
    for (const char* name : {kModuleListFile, kManifestFile, kArchiveFile, kConfigFile, kPackagesFile})
        EXPECT_TRUE(fs::exists(temp + name)) << name;
    // The tar file is only a step towards the compressed archive and does not stay in TEMP.
    EXPECT_FALSE(fs::exists(temp + kTarFile));
}

TEST_F(BuildPipelineTest, AFailedStageEndsTheRunWithItsMessage) {
    // Only the copy of the archive fails, so the run gets through the image stage first and stops
    // with the floppy partly written.
    platform.FailCopyTo(kFloppyArchive, win::ERROR_WRITE_PROTECT);
    const TBuildResult result = Run();
    EXPECT_FALSE(result.Succeeded);
    EXPECT_FALSE(result.VerificationFailed());
    EXPECT_EQ(result.Stage, TBuildStage::CopyArchive);
    EXPECT_EQ(result.Message, buildtext::kArchiveCopyFailed);
    // Guards the index below: with fewer than two events, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[observer.events.size() - 2], "-copy-archive failed");
    EXPECT_EQ(observer.events.back(), "warning " + buildtext::kArchiveCopyFailed);
}

// TAMRIX_LOG for the length of a test.
class ScopedLog {
public:
    // The variable is set for the whole process, so the destructor has to clear it or later tests
    // would write to this log.
    explicit ScopedLog(const std::string& path) { ::setenv("TAMRIX_LOG", path.c_str(), 1); }
    ~ScopedLog() { ::unsetenv("TAMRIX_LOG"); }
};

// Only lines ended by a newline count; "a\nb" gives just "a". An unfinished last line is dropped.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// What follows the time stamp of a log line.
std::string WithoutTime(const std::string& line) { return line.substr(line.find(' ') + 1); }

TEST_F(BuildPipelineTest, TheLogHasALinePerStageAndNoSecret) {
    const std::string log = temp + "build.log";
    ScopedLog scoped(log);
    input.Config.InetType = TInetType::PPPoE;
    input.Config.PPPoE.UserName = "user";
    input.Config.PPPoE.Password = "isp-secret";
    ASSERT_TRUE(Run().Succeeded);

    const std::vector<std::string> lines = Lines(ReadAll(log));
    std::vector<std::string> logged, started;
    // The first word after the time is the stage: "compress ok: gzmain status 0" gives "compress".
    // Compared with the "+" events below, this shows one line per stage, in the order they
    // started.
    for (const std::string& line : lines) logged.push_back(WithoutTime(line).substr(0, WithoutTime(line).find(' ')));
    for (const std::string& event : observer.events)
        if (event[0] == '+') started.push_back(event.substr(1));
    EXPECT_EQ(logged, started);
    for (const std::string& line : lines) {
        if (line.find(" compress ") != std::string::npos) EXPECT_EQ(WithoutTime(line), "compress ok: gzmain status 0");
        EXPECT_EQ(line.find(" failed"), std::string::npos) << line;
    }
    const std::string config = ReadAll(temp + kConfigFile);
    const std::size_t auth = config.find("ADMIN_AUTH=");
    ASSERT_NE(auth, std::string::npos);
    // "ADMIN_AUTH=" is 11 characters long, and the value runs to the end of its line. With the key
    // at 100 and the newline at 114, the hash is the 3 characters from 111.
    const std::string hash = config.substr(auth + 11, config.find('\n', auth) - auth - 11);
    // An empty string is found in any text, so the search below would fail without a secret having
    // been logged.
    ASSERT_FALSE(hash.empty());
    const std::string text = ReadAll(log);
    // The password's hash must stay out of the log just as the two typed passwords must.
    for (const std::string& secret : {std::string("secret"), std::string("isp-secret"), hash})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;

    // A second run appends; a failed stage keeps the reason the user is not shown.
    platform.RefuseLock(win::ERROR_ACCESS_DENIED);
    ASSERT_FALSE(Run().Succeeded);
    const std::vector<std::string> after = Lines(ReadAll(log));
    ASSERT_GT(after.size(), lines.size());
    // rfind with position 0 matches only at the start of the line. The next check wants the line
    // longer than this prefix, so a reason must follow it.
    EXPECT_EQ(WithoutTime(after.back()).rfind("image failed: ", 0), 0u) << after.back();
    EXPECT_GT(WithoutTime(after.back()).size(), std::string("image failed: ").size());
}

}  // namespace
}  // namespace tamrix::test
