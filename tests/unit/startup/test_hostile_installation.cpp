// SPDX-License-Identifier: GPL-3.0-or-later
// Installation data that someone else made, through the checks both faces
// share: the check of a folder named with --data or "Installation Data...",
// and the build itself, which reads the same files. Each hostile folder is
// refused with the file it names, nothing of the user's outside it reaches
// the archive, and drive A: is left as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "environment.h"
#include "files.h"
#include "floppyimage.h"
#include "paths.h"
#include "pipeline/buildpipeline.h"
#include "startup/installation.h"
#include "startup/workingfolders.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// The test reads the outcome from TBuildResult, so this only satisfies the interface and keeps the
// last failed stage and reason. Pause returns at once, so the waits a build asks for cost the
// suite no time.
class QuietObserver final : public TBuildObserver {
public:
    void StageStarted(TBuildStage) override {}
    void StageEnded(TBuildStage stage, bool succeeded) override {
        if (!succeeded) failed = stage;
    }
    void Progress(int) override {}
    void Pause(std::uint32_t) override {}
    void Message(TBuildMessageKind, const std::string&, const std::string& why) override { reason = why; }
    std::optional<TBuildStage> failed;
    std::string reason;
};

// A file that reads as 8 GB and takes no room.
void Sparse(const std::string& path, std::uint64_t size) {
    fs::remove(path);
    // resize_file needs a file that exists, so one byte is written first. The growth after it
    // reads as zeros.
    WriteAll(path, "x");
    fs::resize_file(path, size);
}

// The old file goes first because mkfifo fails on a name already taken. Opening a FIFO for reading
// normally blocks until a writer comes, and none ever does here, so code that opens before it
// looks at the file type would hang the test. ASSERT_EQ leaves only this helper; the calling test
// goes on.
void Fifo(const std::string& path) {
    fs::remove(path);
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// One way to spoil an installation, and what is expected of both readers. With `named` and `stage`
// set, the check and the build both refuse; with neither, both accept; with `named` alone, the
// check refuses but the build still succeeds. A case with a stage must have a name too, because
// the build's reason is searched for it.
struct HostileData {
    const char* name;
    // Both paths end in a slash. `data` is the case's own copy of the installation, `outside` a
    // folder beside it that stands for the user's other files.
    std::function<void(const std::string& data, const std::string& outside)> make;
    // What the refusal names, and the stage of the build that refuses it;
    // nothing for data that are sound after all.
    const char* named;
    std::optional<TBuildStage> stage;
};

// Each case works on its own copy of the shipped installation, so what `make` destroys is never
// the original nor another case's data.
class HostileInstallationTest : public ::testing::TestWithParam<HostileData> {
protected:
    void SetUp() override {
        std::string name = GetParam().name;
        // The case's name becomes part of a folder name: "a module of 100 MB" gives
        // "hostile_a_module_of_100_MB". The cast matters because isalnum is undefined for negative
        // char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        scratch_ = MakeScratchDir("hostile_" + name);
        data_ = scratch_ + "data/";
        outside_ = scratch_ + "outside/";
        fs::create_directories(data_);
        // The copy keeps the installation's layout, so the module list ends up at
        // data/data/reqmods.txt under the scratch folder.
        for (const char* folder : {"data", "files", "images"})
            fs::copy(AppDir() + folder, data_ + folder, fs::copy_options::recursive);
        fs::create_directories(outside_);
        // Made-up contents with a recognisable start, which the test looks for in the archive at
        // the end.
        WriteAll(outside_ + "shadow", "root:$6$secret:19000:0:99999:7:::\n");
        // Drive A: is pointed at a file that SetUp does not make. If it exists after the run,
        // something wrote to the drive.
        SetEnv("TAMRIX_DRIVE_A", scratch_ + "floppy.img");
    }
    // The environment belongs to the whole process, so the variable would otherwise reach the
    // tests that run later.
    void TearDown() override { UnsetEnv("TAMRIX_DRIVE_A"); }

    std::string scratch_, data_, outside_;
};

TEST_P(HostileInstallationTest, IsRefusedByNameWhereverItIsRead) {
    const HostileData& c = GetParam();
    // The damage is done before either reader looks. The build below gets the folder directly, not
    // through `startup`, so its own checks are put to the test even after the first check has
    // refused.
    c.make(data_, outside_);
    Platform& platform = CurrentPlatform();

    TStartup startup;
    const std::optional<std::string> refusal = UseInstallationData(platform, startup, ProgramPath(data_));
    if (c.named == nullptr) {
        EXPECT_FALSE(refusal) << *refusal;
    } else {
        // An assertion rather than an expectation, since the next line dereferences the refusal.
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find(c.named), std::string::npos) << *refusal;
        // A refused folder must not be taken over in part: the start-up state keeps no program
        // folder from it.
        EXPECT_TRUE(startup.AppDir.empty());
    }

    // The build reads the same files: a disk that carries e100 and the PPPoE modules.
    const std::string temp = MakeScratchDir("hostile_temp_" + std::string(fs::path(scratch_).parent_path().filename()));
    TBuildInput input;
    input.AppDir = ProgramPath(data_);
    input.TempDir = ProgramPath(temp);
    input.Config.LocalIP = "192.168.1.254";
    input.Config.LocalNetmask = "255.255.255.0";
    input.Config.AdminPassword = TAdminPassword::Typed("secret");
    input.Config.InetType = TInetType::PPPoE;
    input.Modules.Card1.Driver = "e100";
    input.Modules.Card2.Driver = "3c59x";
    // Only cases refused at the space check run as real builds; that stage comes before the first
    // write to the floppy. All others run dry. A linked module (Archive) and the driver catalogue
    // (no stage) give true, an image cut short (SpaceCheck) gives false. A sound case run for real
    // would go on to write drive A:.
    input.DryRun = !c.stage || *c.stage != TBuildStage::SpaceCheck;
    QuietObserver observer;
    const TBuildResult result = TBuildPipeline(input, observer).Run();
    if (!c.stage) {
        EXPECT_TRUE(result.Succeeded) << result.Reason;
    } else {
        EXPECT_FALSE(result.Succeeded);
        // The stage is compared as well as the failure, so a build that stops for some other
        // reason, earlier or later, does not pass as a refusal.
        EXPECT_EQ(result.Stage, *c.stage) << result.Reason;
        EXPECT_NE(result.Reason.find(c.named), std::string::npos) << result.Reason;
    }
    // Drive A: is never made, and nothing of the user's outside the folder is packed.
    EXPECT_FALSE(fs::exists(scratch_ + "floppy.img"));
    EXPECT_EQ(ReadAll(temp + "modules.tgz").find("root:$6$"), std::string::npos);
    // The uncompressed archive must be gone after every run, whether the build succeeded or
    // stopped half-way.
    EXPECT_FALSE(fs::exists(temp + "modules.tar"));
}

const std::string kImage = "images/tamrix.img";

INSTANTIATE_TEST_SUITE_P(Folders, HostileInstallationTest,
                         ::testing::Values(
                             HostileData{"a module linked to a file outside",
                                         [](const std::string& data, const std::string& outside) {
                                             // create_symlink fails if the name exists, so the
                                             // real module is removed first. The build packs
                                             // e100.o as the driver of Card1, so it has to meet
                                             // this link.
                                             fs::remove(data + "files/modules/e100.o");
                                             fs::create_symlink(outside + "shadow", data + "files/modules/e100.o");
                                         },
                                         "files/modules/e100.o", TBuildStage::Archive},
                             HostileData{"the module folder linked to a folder outside",
                                         [](const std::string& data, const std::string& outside) {
                                             // The modules themselves are unchanged, only moved,
                                             // so the one thing left to refuse is that the folder
                                             // leads outside. The refusal therefore names the
                                             // folder, not a module.
                                             fs::copy(data + "files/modules", outside + "modules");
                                             fs::remove_all(data + "files/modules");
                                             fs::create_symlink(outside + "modules", data + "files/modules");
                                         },
                                         "files/modules/", TBuildStage::Archive},
                             HostileData{"a module linked to another inside",
                                         [](const std::string& data, const std::string&) {
                                             fs::remove(data + "files/modules/e100.o");
                                             // A relative target is resolved from the link's own
                                             // folder, so this leads to files/modules/3c59x.o. It
                                             // stays inside the installation, and both readers
                                             // must accept it.
                                             fs::create_symlink("3c59x.o", data + "files/modules/e100.o");
                                         },
                                         nullptr, std::nullopt},
                             HostileData{"a module that is a FIFO",
                                         [](const std::string& data, const std::string&) {
                                             Fifo(data + "files/modules/e100.o");
                                         },
                                         "files/modules/e100.o", TBuildStage::Archive},
                             HostileData{"a module of 100 MB",
                                         [](const std::string& data, const std::string&) {
                                             // 100 << 20 is 104,857,600 bytes, which still fits an
                                             // int.
                                             Sparse(data + "files/modules/e100.o", 100 << 20);
                                         },
                                         "files/modules/e100.o", TBuildStage::Archive},
                             HostileData{"a required-module list of 8 GB",
                                         [](const std::string& data, const std::string&) {
                                             // The ull suffix is needed: 8 << 30 is 8,589,934,592,
                                             // too large for a 32-bit int.
                                             Sparse(data + "data/reqmods.txt", 8ull << 30);
                                         },
                                         "data/reqmods.txt", TBuildStage::ModuleList},
                             HostileData{"a driver catalogue of 8 GB",
                                         [](const std::string& data, const std::string&) {
                                             // The one case the two readers judge differently. The
                                             // check refuses the catalogue, while the build, which
                                             // is given its drivers by name, is expected to
                                             // succeed.
                                             Sparse(data + "data/netmods.txt", 8ull << 30);
                                         },
                                         "data/netmods.txt", std::nullopt},
                             HostileData{"a base manifest of 8 GB",
                                         [](const std::string& data, const std::string&) {
                                             Sparse(data + "data/modules.inf", 8ull << 30);
                                         },
                                         "data/modules.inf", TBuildStage::Manifest},
                             HostileData{"a base image cut to 1,024,000 bytes",
                                         [](const std::string& data, const std::string&) {
                                             // 1,024,000 bytes are exactly 2000 sectors of 512, so
                                             // a test for whole sectors alone would let it
                                             // through. The boot sector at the front is untouched.
                                             fs::resize_file(data + kImage, 1024000);
                                         },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"a base image of 600 bytes",
                                         [](const std::string& data, const std::string&) {
                                             // One whole sector and 88 bytes: the boot sector can
                                             // be read, but nothing complete follows it.
                                             fs::resize_file(data + kImage, 600);
                                         },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"an all-zero base image",
                                         [](const std::string& data, const std::string&) {
                                             // The length is that of a 1.44 MB floppy, 2880
                                             // sectors of 512, so the refusal has to come from the
                                             // contents.
                                             WriteAll(data + kImage, std::string(1474560, '\0'));
                                         },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"a base image of random bytes",
                                         [](const std::string& data, const std::string&) {
                                             std::string bytes(1474560, '\0');
                                             // The bytes look random but are the same on every
                                             // run, so a failure can be repeated. Each is bits 11
                                             // to 18 of the product: byte 0 is 0x00, byte 1 is
                                             // 0xEF.
                                             for (std::size_t i = 0; i < bytes.size(); ++i)
                                                 bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
                                             WriteAll(data + kImage, bytes);
                                         },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"a base image whose volume claims more than it holds",
                                         [](const std::string& data, const std::string&) {
                                             std::string bytes = FloppyImage(1474560);
                                             // Bytes 19 and 20 of a FAT boot sector hold the
                                             // sector count, low byte first: 0x1680 is 5760. The
                                             // volume thus claims 2,949,120 bytes in a file of
                                             // 1,474,560, and is otherwise as FloppyImage made it.
                                             bytes[19] = '\x80';  // 5760 sectors
                                             bytes[20] = '\x16';
                                             WriteAll(data + kImage, bytes);
                                         },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"a base image that is a FIFO",
                                         [](const std::string& data, const std::string&) { Fifo(data + kImage); },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"a base image linked to /dev/zero",
                                         [](const std::string& data, const std::string&) {
                                             fs::remove(data + kImage);
                                             // The device never reports an end, so reading the
                                             // image until end of file would not finish.
                                             fs::create_symlink("/dev/zero", data + kImage);
                                         },
                                         "images/tamrix.img", TBuildStage::SpaceCheck},
                             HostileData{"a 2.88 MB base image",
                                         [](const std::string& data,
                                            const std::string&) { WriteAll(data + kImage, FloppyImage(2949120)); },
                                         nullptr, std::nullopt}),
                         [](const ::testing::TestParamInfo<HostileData>& param) {
                             // gtest takes only letters, digits and underscores here, and each
                             // name must be unique after the replacement. "a base image linked to
                             // /dev/zero" becomes "a_base_image_linked_to__dev_zero".
                             std::string name = param.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace tamrix::test
