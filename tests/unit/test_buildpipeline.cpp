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
    void Progress(int percent) override { lastPercent = percent; }
    void Pause(std::uint32_t milliseconds) override { events.push_back("pause " + std::to_string(milliseconds)); }
    void Message(TBuildMessageKind kind, const std::string& text) override {
        events.push_back((kind == TBuildMessageKind::Warning ? "warning " : "information ") + text);
    }

    std::vector<std::string> events;
    int lastPercent = -1;
};

class BuildPipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        app = MakeScratchDir("pipeline_" + name + "_app");
        temp = MakeScratchDir("pipeline_" + name + "_temp");
        fs::create_directories(app + "images");
        fs::create_directories(app + "data");
        fs::create_directories(app + "files/modules");
        WriteAll(app + "images/tamrix.img", std::string(20 * 512, 'I'));
        WriteAll(app + "data/reqmods.txt", "af_packet\n");
        WriteAll(app + "data/modules.inf", "");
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

    TBuildResult Run() {
        TBuildPipeline pipeline(input, observer);
        return pipeline.Run();
    }

    FakePlatform platform;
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
    EXPECT_EQ(observer.events, expected);
    EXPECT_EQ(platform.FloppyFiles().count(kFloppyPackages), 0u);
    EXPECT_EQ(platform.FloppyFiles().at(kFloppyConfig), ReadAll(temp + kConfigFile));
}

TEST_F(BuildPipelineTest, ADryRunLeavesTheFloppyAlone) {
    input.DryRun = true;
    input.Config.InetType = TInetType::PPPoE;
    const TBuildResult result = Run();
    EXPECT_TRUE(result.Succeeded);
    EXPECT_TRUE(result.Message.empty());
    EXPECT_TRUE(platform.Disk().empty());
    EXPECT_TRUE(platform.FloppyFiles().empty());
    EXPECT_TRUE(platform.DeviceCalls().empty());
    for (const char* name : {kModuleListFile, kManifestFile, kArchiveFile, kConfigFile, kPackagesFile})
        EXPECT_TRUE(fs::exists(temp + name)) << name;
    EXPECT_FALSE(fs::exists(temp + kTarFile));
}

TEST_F(BuildPipelineTest, AFailedStageEndsTheRunWithItsMessage) {
    platform.FailCopyTo(kFloppyArchive, win::ERROR_WRITE_PROTECT);
    const TBuildResult result = Run();
    EXPECT_FALSE(result.Succeeded);
    EXPECT_FALSE(result.VerificationFailed());
    EXPECT_EQ(result.Stage, TBuildStage::CopyArchive);
    EXPECT_EQ(result.Message, buildtext::kArchiveCopyFailed);
    ASSERT_GE(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[observer.events.size() - 2], "-copy-archive failed");
    EXPECT_EQ(observer.events.back(), "warning " + buildtext::kArchiveCopyFailed);
}

}  // namespace
}  // namespace tamrix::test
