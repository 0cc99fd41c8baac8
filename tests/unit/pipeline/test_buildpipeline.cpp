// SPDX-License-Identifier: GPL-3.0-or-later
// The build pipeline without a window: the order of its stages as an
// observer sees them, and what a run leaves in TEMP and on the floppy.
#include "floppy/diskplaces.h"
#include "pipeline/buildpipeline.h"
#include "pipeline/floppyspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "environment.h"
#include "fake_platform.h"
#include "files.h"
#include "floppyimage.h"
#include "paths.h"
#if !defined(_WIN32)
#include "shell.h"
#endif

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// Every call as one line: "+image", "-image ok", "pause 250", "warning <text>".
class RecordingObserver final : public TBuildObserver {
public:
    // The event is recorded before the hook runs, so a hook that changes the platform acts after
    // the stage is announced but before control returns to the pipeline.
    void StageStarted(TBuildStage stage) override {
        events.push_back(std::string("+") + StageName(stage));
        if (onStart) onStart(stage);
    }
    void StageEnded(TBuildStage stage, bool succeeded) override {
        events.push_back(std::string("-") + StageName(stage) + (succeeded ? " ok" : " failed"));
    }
    // Progress stays out of the event list, so the expected lists do not depend on how often it is
    // reported. The initial -1 shows that no call came.
    void Progress(int percent) override { lastPercent = percent; }
    // Only notes the request and returns at once, so the tests do not sit through the pauses.
    void Pause(std::uint32_t milliseconds) override { events.push_back("pause " + std::to_string(milliseconds)); }
    void Message(TBuildMessageKind kind, const std::string& text, const std::string& why) override {
        events.push_back((kind == TBuildMessageKind::Warning ? "warning " : "information ") + text);
        reason = why;
    }

    std::vector<std::string> events;
    int lastPercent = -1;
    std::string reason;                        // the last message's
    std::function<void(TBuildStage)> onStart;  // what the test does as a stage begins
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
        WriteAll(app + "images/tamrix.img", FloppyImage());
        WriteAll(app + "data/reqmods.txt", "af_packet\n");
        WriteAll(app + "data/modules.inf", "");
        for (const char* module : {"e100", "3c59x", "slhc", "ppp_generic", "ppp_synctty", "ppp_async"})
            WriteAll(app + "files/modules/" + module + ".o", module);

        input.AppDir = ProgramPath(app);
        input.TempDir = ProgramPath(temp);
        input.Config.LocalIP = "192.168.1.254";
        input.Config.LocalNetmask = "255.255.255.0";
        input.Config.AdminPassword = TAdminPassword::Typed("secret");
        input.Modules.Card1.Driver = "e100";
        input.Modules.Card2.Driver = "3c59x";
    }

    // Each call makes a new pipeline, but the input, the observer, the platform and the files in
    // TEMP carry over. Events therefore pile up across runs unless a test clears them.
    TBuildResult Run() {
        TBuildPipeline pipeline(input, observer);
        return pipeline.Run();
    }

    FakePlatform platform;
    // Must stay below platform: members are destroyed in reverse order, so the scope ends while
    // the platform it refers to still exists.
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
    const std::vector<std::string> expected{"pause 250",
                                            "+module-list",
                                            "-module-list ok",
                                            "+manifest",
                                            "-manifest ok",
                                            "+archive",
                                            "-archive ok",
                                            "+compress",
                                            "-compress ok",
                                            "+config",
                                            "-config ok",
                                            "+packages",
                                            "-packages ok",
                                            "+space-check",
                                            "-space-check ok",
                                            "+image",
                                            "-image ok",
                                            "+verify-image",
                                            "-verify-image ok",
                                            "+copy-archive",
                                            "pause 1000",
                                            "-copy-archive ok",
                                            "pause 1000",
                                            "+copy-config",
                                            "pause 1000",
                                            "-copy-config ok",
                                            "+copy-packages",
                                            "-copy-packages ok",
                                            "+verify-files",
                                            "-verify-files ok",
                                            "+finished",
                                            "pause 500",
                                            "information " + buildtext::kSucceeded,
                                            "-finished ok"};
    // The whole list is compared, so an added, dropped or moved stage or pause fails here. On
    // success the closing message comes inside the finished stage, before its end is reported.
    EXPECT_EQ(observer.events, expected);
    // An Ethernet run still reports the copy-packages stage as ok, although it puts no packages
    // file on the floppy.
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
    // The disk is composed all the same, ready to be looked at or written by hand.
    for (const char* name : {kModuleListFile, kManifestFile, kArchiveFile, kConfigFile, kPackagesFile, kDiskImageFile})
        EXPECT_TRUE(fs::exists(temp + name)) << name;
    EXPECT_FALSE(fs::exists(temp + kTarFile));
}

// The folder's owner learns from the run which files it made, and removes
// those alone: a file of the same name that the run did not make stays.
TEST_F(BuildPipelineTest, TheRecordHoldsTheFilesTheRunMadeAndTheirRemovalSparesTheRest) {
    TTempFiles made;
    {
        TBuildPipeline pipeline(input, observer, &made);
        ASSERT_TRUE(pipeline.Run().Succeeded);
    }
    for (const char* name : {kModuleListFile, kManifestFile, kArchiveFile, kConfigFile, kDiskImageFile}) {
        EXPECT_TRUE(made.Holds(name)) << name;
        EXPECT_TRUE(fs::exists(temp + name)) << name;
    }
    // The uncompressed archive went with the compression; an Ethernet disk has no package list.
    EXPECT_FALSE(made.Holds(kTarFile));
    EXPECT_FALSE(made.Holds(kPackagesFile));
    WriteAll(temp + kPackagesFile, "someone else's\n");
    made.RemoveFrom(platform, input.TempDir);
    for (const char* name : {kModuleListFile, kManifestFile, kArchiveFile, kConfigFile, kDiskImageFile})
        EXPECT_FALSE(fs::exists(temp + name)) << name;
    EXPECT_TRUE(fs::exists(temp + kPackagesFile));
    EXPECT_FALSE(made.Holds(kConfigFile));
}

TEST_F(BuildPipelineTest, AFailedStageEndsTheRunWithItsMessage) {
    platform.LoseDiskAt(kFloppyArchive, win::ERROR_MEDIA_CHANGED);
    platform.SetFailureReason("The disk in /dev/fd0 was changed during the build.");
    const TBuildResult result = Run();
    // The platform's reason travels beside the fixed sentence, in the result and to the observer.
    EXPECT_EQ(result.Reason, "The disk in /dev/fd0 was changed during the build.");
    EXPECT_EQ(observer.reason, result.Reason);
    EXPECT_FALSE(result.Succeeded);
    EXPECT_FALSE(result.VerificationFailed());
    EXPECT_EQ(result.Stage, TBuildStage::CopyArchive);
    EXPECT_EQ(result.Message, buildtext::kArchiveCopyFailed);
    ASSERT_GE(observer.events.size(), 2u);
    EXPECT_EQ(observer.events[observer.events.size() - 2], "-copy-archive failed");
    EXPECT_EQ(observer.events.back(), "warning " + buildtext::kArchiveCopyFailed);
}

TEST_F(BuildPipelineTest, DriveAIsHeldOnceFromTheImageToTheLastReadBack) {
    input.Config.InetType = TInetType::PPPoE;
    input.Config.PPPoE.UserName = "user";
    // Each pause and stage shows in the platform's record, beside the drive calls.
    observer.onStart = [this](TBuildStage stage) { platform.Note(std::string("+") + StageName(stage)); };
    ASSERT_TRUE(Run().Succeeded);
    std::vector<std::string> drive;
    for (const std::string& call : platform.Calls()) {
        const std::string word = call.substr(0, call.find(' '));
        if (word == "HoldDriveA" || word == "ReleaseDriveA" || word == "CreateFileA" || word == "+copy-archive" ||
            word == "+verify-files" || word == "+finished" || word == "StillOnDriveA" ||
            (word == "OpenRead" && call.find(" a:\\") != std::string::npos))
            drive.push_back(word);
    }
    // The files went on inside the image: the copy stages only look that the disk is still there.
    const std::vector<std::string> expected{"HoldDriveA",    "CreateFileA",   "+copy-archive", "StillOnDriveA",
                                            "StillOnDriveA", "StillOnDriveA", "+verify-files", "OpenRead",
                                            "OpenRead",      "OpenRead",      "ReleaseDriveA", "+finished"};
    EXPECT_EQ(drive, expected);
    // Each sector of the disk went to the drive once, in one pass.
    std::uint64_t written = 0;
    for (const std::string& call : platform.CallsOf({"WriteFile"})) written += std::stoull(call.substr(10));
    EXPECT_EQ(written, 1474560u);
}

TEST_F(BuildPipelineTest, ADriveThatCannotBeHeldFailsTheImageStageInTheWritersWords) {
    // Both values of the flag passed to RefuseHold must end alike: the image stage fails with its
    // usual message, and nothing reaches the disk.
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened);
        platform.RefuseHold(win::ERROR_SHARING_VIOLATION, opened);
        platform.ClearCalls();
        observer.events.clear();
        const TBuildResult result = Run();
        EXPECT_FALSE(result.Succeeded);
        EXPECT_EQ(result.Stage, TBuildStage::Image);
        EXPECT_EQ(result.Message, buildtext::kImageFailed);
        EXPECT_TRUE(platform.DeviceCalls().empty());
        EXPECT_TRUE(platform.Disk().empty());
        EXPECT_TRUE(platform.FloppyFiles().empty());
    }
}

// A base image without the folder a file belongs in cannot make the disk:
// it is refused by what it lacks before drive A: is touched.
TEST_F(BuildPipelineTest, ABaseImageWithoutItsConfigFolderIsRefusedBeforeDriveAIsTouched) {
    // The test image with its "config" folder taken out again: no entry, no cluster.
    std::string blank = FloppyImage();
    const std::size_t root = 512 + 2 * 9 * 512;
    blank.replace(root, 32, std::string(32, '\0'));
    for (const std::size_t fat : {512u, 512u + 9 * 512u}) blank.replace(fat + 3, 2, std::string(2, '\0'));
    WriteAll(app + "images/tamrix.img", blank);
    const TBuildResult result = Run();
    EXPECT_FALSE(result.Succeeded);
    EXPECT_EQ(result.Stage, TBuildStage::SpaceCheck);
    EXPECT_EQ(result.Message, buildtext::kImageFailed);
    EXPECT_NE(result.Reason.find("has no place for a:\\config\\tamrix.cfg: the folder it belongs in is missing."),
              std::string::npos)
        << result.Reason;
    EXPECT_NE(result.Reason.find("Nothing was written to drive A:."), std::string::npos) << result.Reason;
    EXPECT_TRUE(platform.DeviceCalls().empty());
    EXPECT_FALSE(fs::exists(temp + kDiskImageFile));
}

// Matches a whole event, not a part of one, and says nothing about its position.
bool Saw(const RecordingObserver& observer, const std::string& event) {
    return std::find(observer.events.begin(), observer.events.end(), event) != observer.events.end();
}

TEST_F(BuildPipelineTest, ASectorThatReadsBackDifferentIsNamedAndTheCopiesDoNotRun) {
    platform.ChangeOnReadBack(7);
    const TBuildResult result = Run();
    EXPECT_FALSE(result.Succeeded);
    EXPECT_TRUE(result.VerificationFailed());
    EXPECT_EQ(result.Stage, TBuildStage::VerifyImage);
    EXPECT_EQ(result.Message,
              "Verification failed: sector 8 of 2880 on the floppy reads back different from the image. The disk may "
              "be damaged; try another floppy disk.");
    EXPECT_TRUE(Saw(observer, "-image ok"));
    EXPECT_TRUE(Saw(observer, "-verify-image failed"));
    EXPECT_FALSE(Saw(observer, "+copy-archive"));
}

TEST_F(BuildPipelineTest, AFileThatReadsBackDifferentIsNamed) {
    input.Config.InetType = TInetType::PPPoE;
    input.Config.PPPoE.UserName = "user";
    input.Config.PPPoE.Password = "pw";
    // Each case spoils one copy on the floppy after it was written.
    for (const char* spoilt : {kFloppyArchive, kFloppyConfig, kFloppyPackages}) {
        observer.events.clear();
        observer.onStart = [&](TBuildStage stage) {
            if (stage == TBuildStage::VerifyFiles) platform.SetFloppyFile(spoilt, "?");
        };
        const TBuildResult result = Run();
        EXPECT_TRUE(result.VerificationFailed()) << spoilt;
        EXPECT_EQ(result.Stage, TBuildStage::VerifyFiles);
        EXPECT_EQ(result.Message, "Verification failed: " + DiskFileShown(spoilt) +
                                      " on the floppy differs from what was written. The disk may be damaged; try "
                                      "another floppy disk.");
        EXPECT_FALSE(Saw(observer, "+finished"));
    }
    // A copy that cannot be read back is no better.
    observer.onStart = nullptr;
    platform.FailOpenRead(kFloppyConfig, win::ERROR_GEN_FAILURE);
    EXPECT_EQ(Run().Message, buildtext::FileDiffersText(kFloppyConfig));
}

#if !defined(_WIN32)
// mtools, which makes the volumes and judges them, runs on Linux only.
// The base image as a real FAT volume (mformat's 1.44 MB floppy with the
// "config" folder), and a filler file that leaves it `free` bytes.
class SpaceCheckTest : public BuildPipelineTest {
protected:
    std::string Image() { return app + "images/tamrix.img"; }
    void Format(std::uint64_t fillerBytes) {
        fs::remove(Image());
        ASSERT_EQ(Shell("mformat -i " + Image() + " -C -f 1440 ::").first, 0);
        ASSERT_EQ(Shell("mmd -i " + Image() + " ::/config").first, 0);
        if (fillerBytes == 0) return;
        WriteAll(temp + "FILLER", std::string(fillerBytes, 'f'));
        const auto copied = Shell("mcopy -i " + Image() + " " + temp + "FILLER ::/FILLER");
        ASSERT_EQ(copied.first, 0) << copied.second;
        fs::remove(temp + "FILLER");
    }
    // Copies the build's files as the floppy gets them; true when all went on.
    bool McopyFits(const std::string& image) {
        for (const auto& [file, target] :
             {std::pair{kArchiveFile, "::/modules.tgz"}, std::pair{kConfigFile, "::/config/tamrix.cfg"}})
            if (Shell("mcopy -o -i " + image + " " + temp + file + " " + target).first != 0) return false;
        return true;
    }
};

TEST_F(SpaceCheckTest, ADiskFilledToItsLastClusterIsBuiltAndOneClusterMoreIsRefused) {
    Format(0);
    input.DryRun = true;
    const TBuildResult dry = Run();
    ASSERT_TRUE(dry.Succeeded);
    ASSERT_TRUE(dry.Space && dry.Space->Fits);
    const std::uint64_t spare = dry.Space->FreeBytes - dry.Space->NeededBytes;
    ASSERT_EQ(spare % 512, 0u);
    input.DryRun = false;

    // Exactly full: mcopy agrees the files fit, and the build goes through.
    Format(spare);
    fs::copy_file(Image(), temp + "oracle.img");
    EXPECT_TRUE(McopyFits(temp + "oracle.img"));
    const TBuildResult full = Run();
    EXPECT_TRUE(full.Succeeded) << full.Message;
    ASSERT_TRUE(full.Space);
    EXPECT_EQ(full.Space->NeededBytes, full.Space->FreeBytes);

    // One cluster short: mcopy finds the disk full, and the build writes nothing.
    Format(spare + 512);
    fs::copy_file(Image(), temp + "oracle2.img");
    EXPECT_FALSE(McopyFits(temp + "oracle2.img"));
    platform.ClearCalls();
    const TBuildResult refused = Run();
    EXPECT_FALSE(refused.Succeeded);
    EXPECT_EQ(refused.Stage, TBuildStage::SpaceCheck);
    ASSERT_TRUE(refused.Space);
    EXPECT_EQ(refused.Message, "The chosen drivers and settings need " + std::to_string(refused.Space->NeededKB) +
                                   " KB, but the disk image has only " + std::to_string(refused.Space->FreeKB) +
                                   " KB free. Choose fewer network drivers and try again.");
    EXPECT_LT(refused.Space->FreeKB, refused.Space->NeededKB);
    EXPECT_TRUE(platform.DeviceCalls().empty());
}

// The disk that reaches drive A: is the base image with the build's files in
// it, as mtools reads them and as fsck.fat finds a sound volume.
TEST_F(SpaceCheckTest, TheDiskWrittenHoldsTheFilesAsMtoolsReadsThemInASoundVolume) {
    Format(0);
    // A base image may bring a configuration of its own; the build's takes its place.
    WriteAll(temp + "old.cfg", std::string(3000, 'o'));
    ASSERT_EQ(Shell("mcopy -i " + Image() + " " + temp + "old.cfg ::/config/tamrix.cfg").first, 0);
    fs::remove(temp + "old.cfg");
    input.Config.InetType = TInetType::PPPoE;
    input.Config.PPPoE.UserName = "user";
    ASSERT_TRUE(Run().Succeeded);
    const std::string disk = temp + "written.img";
    WriteAll(disk, std::string(platform.Disk().begin(), platform.Disk().end()));
    ASSERT_EQ(ReadAll(disk), ReadAll(temp + kDiskImageFile));
    for (const auto& [file, onDisk] :
         {std::pair{kArchiveFile, "::/modules.tgz"}, std::pair{kConfigFile, "::/config/tamrix.cfg"},
          std::pair{kPackagesFile, "::/packages"}}) {
        const auto typed = Shell("mtype -i " + disk + " " + onDisk);
        EXPECT_EQ(typed.first, 0) << onDisk << typed.second;
        EXPECT_EQ(typed.second, ReadAll(temp + file)) << onDisk;
    }
    const auto listing = Shell("mdir -i " + disk + " ::/config");
    EXPECT_NE(listing.second.find("tamrix   cfg"), std::string::npos) << listing.second;
    const auto checked = Shell("fsck.fat -n " + disk);
    EXPECT_EQ(checked.first, 0) << checked.second;
}

// The card page's estimate and the build's measure are one figure, in one
// sentence: how full the volume is with the files on it, as mtools finds it
// once they are copied. The estimate counts the archive uncompressed, so it
// is never below the measure, and it says it is one.
TEST_F(SpaceCheckTest, TheEstimateAndTheMeasureAreOneFigureAndTheEstimateSaysSo) {
    Format(0);
    input.DryRun = true;
    const TBuildResult dry = Run();
    ASSERT_TRUE(dry.Succeeded && dry.Space);
    const TBuildSpace& measure = *dry.Space;
    fs::copy_file(Image(), temp + "oracle.img");
    ASSERT_TRUE(McopyFits(temp + "oracle.img"));
    const auto listing = Shell("mdir -i " + temp + "oracle.img -/ ::");
    ASSERT_EQ(listing.first, 0) << listing.second;
    const std::string freeLine =
        listing.second.substr(listing.second.rfind('\n', listing.second.find("bytes free")) + 1);
    std::string digits;
    for (char c : freeLine.substr(0, freeLine.find("bytes free")))
        if (c >= '0' && c <= '9') digits += c;
    const std::uint64_t freeAfter = std::stoull(digits);
    constexpr std::uint64_t kDataBytes = 2847 * 512;  // the data clusters of a 1.44 MB floppy
    EXPECT_EQ(measure.TotalKB, kDataBytes / 1024);
    EXPECT_EQ(measure.UsedKB, (kDataBytes - freeAfter + 1023) / 1024);
    EXPECT_EQ(buildtext::FloppySpaceText(measure.UsedKB, measure.TotalKB, false),
              "Floppy space: " + std::to_string(measure.UsedKB) + " KB of 1423 KB used");

    const std::optional<TFatVolume> volume = ReadFatVolume(input.AppDir + kBaseImageFile);
    ASSERT_TRUE(volume);
    const TBuildSpace estimate = EstimateFloppySpace(input, *volume);
    EXPECT_EQ(estimate.TotalKB, measure.TotalKB);
    EXPECT_GE(estimate.UsedKB, measure.UsedKB);
    EXPECT_EQ(buildtext::FloppySpaceText(estimate.UsedKB, estimate.TotalKB, true),
              "Floppy space: about " + std::to_string(estimate.UsedKB) + " KB of 1423 KB used");
}

#endif

// TAMRIX_LOG for the length of a test.
class ScopedLog {
public:
    // The destructor clears the variable even when an ASSERT leaves the test early, so later tests
    // do not log to this file. A value set beforehand is not restored.
    explicit ScopedLog(const std::string& path) { test::SetEnv("TAMRIX_LOG", path); }
    ~ScopedLog() { test::UnsetEnv("TAMRIX_LOG"); }
};

// Takes only lines closed by a newline: "a\nb" gives just "a". Empty lines between others are
// kept.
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
    // The first word after the time stamp is the stage name, which can be compared with the "+"
    // events.
    for (const std::string& line : lines) logged.push_back(WithoutTime(line).substr(0, WithoutTime(line).find(' ')));
    for (const std::string& event : observer.events)
        if (event[0] == '+') started.push_back(event.substr(1));
    // One log line for each started stage, in the same order.
    EXPECT_EQ(logged, started);
    for (const std::string& line : lines) {
        if (line.find(" compress ") != std::string::npos) {
            EXPECT_EQ(WithoutTime(line), "compress ok: gzmain status 0");
        }
        EXPECT_EQ(line.find(" failed"), std::string::npos) << line;
    }
    const std::string config = ReadAll(temp + kConfigFile);
    const std::size_t auth = config.find("ADMIN_AUTH=");
    // The arithmetic below needs a real position, so the test stops here if the key is missing.
    ASSERT_NE(auth, std::string::npos);
    // 11 is the length of "ADMIN_AUTH=". With the key at 40 and the newline at 54, the value has
    // 54 - 40 - 11 = 3 characters.
    const std::string hash = config.substr(auth + 11, config.find('\n', auth) - auth - 11);
    ASSERT_FALSE(hash.empty());
    const std::string text = ReadAll(log);
    // The password hash is looked for as well as the two plain passwords, since the log must not
    // hold it either.
    for (const std::string& secret : {std::string("secret"), std::string("isp-secret"), hash})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;

    // A second run appends; a failed stage keeps the reason the user is not shown.
    platform.RefuseLock(win::ERROR_ACCESS_DENIED);
    ASSERT_FALSE(Run().Succeeded);
    const std::vector<std::string> after = Lines(ReadAll(log));
    // The log must have grown, so the second run did not start it afresh.
    ASSERT_GT(after.size(), lines.size());
    // rfind with position 0 tests for a prefix. The run stops at the failed stage, so its line is
    // the last one.
    EXPECT_EQ(WithoutTime(after.back()).rfind("image failed: ", 0), 0u) << after.back();
    // Some text must follow the prefix, so an empty reason does not pass.
    EXPECT_GT(WithoutTime(after.back()).size(), std::string("image failed: ").size());
}

}  // namespace
}  // namespace tamrix::test
