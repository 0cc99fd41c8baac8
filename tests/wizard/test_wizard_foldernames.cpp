// SPDX-License-Identifier: GPL-3.0-or-later
// Working folders whose names the program's path form cannot carry: on
// POSIX a backslash is an ordinary character of a name.
#include "qt/wizard_fixture.h"

#include <filesystem>
#include <optional>

#include "catalogue/netmods.h"
#include "environment.h"

namespace tamrix::test {
namespace {

// Every path is one of the two folders plus a fixed name in the program's
// form, where a backslash inside a name reads as a separator: the program
// ends before it touches anything in the folder such a path would reach.
TEST(Startup, FolderWithABackslashInItsNameEndsTheProgramNamingIt) {
    TestInstallation installation("startup_backslash");
    const std::string real = installation.tempDir + "a\\b", decoy = installation.tempDir + "a/b/";
    std::filesystem::create_directories(real);
    std::filesystem::create_directories(decoy);
    WriteTextFile(decoy + "modules.tar", "someone else's\n");
    const char* old = std::getenv("TEMP");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    SetEnv("TEMP", real);
    struct RestoreTemp {
        const std::optional<std::string>& saved;
        ~RestoreTemp() { saved ? SetEnv("TEMP", *saved) : UnsetEnv("TEMP"); }
    } restore{saved};

    struct Case {
        const char* installedIn;  // nothing: the real TEMP is the folder refused
        std::string message;
    } cases[] = {
        {nullptr, "The temporary folder \"" + real +
                      "\" has a backslash in its name, which this program cannot work with. Set TEMP to a folder "
                      "without one."},
        {"/opt/app\\copy",
         "The program's folder \"/opt/app\\copy\" has a backslash in its name, which this "
         "program cannot work with. Move the program to a folder without one."},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        ScopedPlatform scope(platform);
        platform.SetExecutablePath(tamrix::test::ProgramPath(installation.appDir + "tamrix"));
        if (c.installedIn) platform.SetUnusableFolder(WorkingFolder::Installation, c.installedIn);
        MessageRecorder boxes;
        ModuleConf.reset();

        TfrmTamrixWizard form;

        EXPECT_TRUE(form.StartupFailed());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].Text, QString::fromStdString(c.message));
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Critical);
        EXPECT_EQ(ModuleConf, nullptr);
        EXPECT_TRUE(std::filesystem::exists(decoy + "modules.tar"));
    }
}

}  // namespace
}  // namespace tamrix::test
