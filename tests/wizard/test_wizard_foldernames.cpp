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

// TEMP as the window meets it: a relative name is taken from the folder the
// program starts in, and one that cannot hold the run's folder ends the
// program at start, naming it, before any build could fail with a sentence
// that points elsewhere.
TEST(Startup, TempIsTakenAbsoluteOrRefusedByName) {
    TestInstallation installation("startup_temp");
    const std::string plainFile = installation.tempDir + "plainfile";
    WriteTextFile(plainFile, "x");
    const std::string lineFeed = installation.tempDir + "line\nfeed";
    std::filesystem::create_directories(lineFeed);
    std::filesystem::create_directories(installation.tempDir + "work/tmp");
    const char* old = std::getenv("TEMP");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    const std::filesystem::path started = std::filesystem::current_path();
    struct Restore {
        const std::optional<std::string>& saved;
        const std::filesystem::path& started;
        ~Restore() {
            saved ? SetEnv("TEMP", *saved) : UnsetEnv("TEMP");
            std::filesystem::current_path(started);
        }
    } restore{saved, started};
    std::filesystem::current_path(installation.tempDir + "work");

    struct Case {
        std::string temp;
        std::string message;  // empty: the program starts
    } cases[] = {
        {"tmp", ""},
        {plainFile, "The temporary folder \"" + plainFile +
                        "\" cannot hold this program's files. Set TEMP to a folder you may write to ("},
        {lineFeed, "The temporary folder \"" + lineFeed +
                       "\" has a line break or another control character in its name, which this program cannot "
                       "work with. Set TEMP to a folder without one."},
    };
    for (const Case& c : cases) {
        SetEnv("TEMP", c.temp);
        FakePlatform platform;
        ScopedPlatform scope(platform);
        platform.SetExecutablePath(tamrix::test::ProgramPath(installation.appDir + "tamrix"));
        MessageRecorder boxes;
        ModuleConf.reset();

        TfrmTamrixWizard form;
        TfrmTamrixWizardTestAccess fields(form);

        EXPECT_EQ(form.StartupFailed(), !c.message.empty()) << c.temp;
        if (c.message.empty()) {
            const std::string absolute = tamrix::test::ProgramPath(installation.tempDir + "work/tmp\\tamrix-");
            EXPECT_EQ(fields.TempDir().compare(0, absolute.size(), absolute), 0) << fields.TempDir();
            EXPECT_TRUE(boxes.boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.temp;
        EXPECT_TRUE(boxes.boxes[0].Text.startsWith(QString::fromStdString(c.message)))
            << boxes.boxes[0].Text.toStdString();
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Critical);
    }
}

}  // namespace
}  // namespace tamrix::test
