// SPDX-License-Identifier: GPL-3.0-or-later
// A TEMP that other users share (POSIX: owners, modes, locks): the window
// touches only what it made, and at start only the folders that killed runs
// of the same user left.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/netmods.h"
#include "qt/build_fixture.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// TEMP may be shared: the start-up clears only the run folders that killed
// runs of this user left (private, unlocked), and only the program's own
// files in them; loose files, other users' folders, folders others may enter
// and a folder a live run holds all stay as they are.
TEST(StartupLeftovers, OnlyDeadRunFoldersOfThisUserAreCleared) {
    TestInstallation installation("startup_leftovers");
    const std::string temp = installation.tempDir;
    const char* const programFiles[] = {"modules",     "TamrixModules.inf",       "modules.tar",
                                        "modules.tgz", "modules.tgz.tmp0a1b2c3d", "tamrix.cfg",
                                        "packages"};
    auto folder = [&](const std::string& name, mode_t mode, bool withStranger) {
        std::filesystem::create_directory(temp + name);
        for (const char* file : programFiles) WriteTextFile(temp + name + "/" + file, "x");
        if (withStranger) WriteTextFile(temp + name + "/keep.txt", "x");
        ::chmod((temp + name).c_str(), mode);
    };
    for (const char* file : programFiles) WriteTextFile(temp + file, "not this run's");
    folder("tamrix-dead01", 0700, false);
    folder("tamrix-dead02", 0700, true);
    folder("tamrix-open01", 0755, false);
    folder("tamrix-other1", 0700, false);
    folder("tamrix-notone7", 0700, false);  // not a name the program makes (seven characters)
    folder("tamrix-x", 0700, false);
    // Another user's: root in the tests hands it to nobody.
    ASSERT_EQ(::chown((temp + "tamrix-other1").c_str(), 65534, 65534), 0);
    // A live run's folder: this process holds it, as a running window would.
    std::string liveParent = test::ProgramPath(temp);
    liveParent.pop_back();
    const std::optional<std::string> live = SystemPlatform().MakeRunFolder(liveParent);
    ASSERT_TRUE(live);
    const std::string liveNative = SystemPlatform().NativePath(*live) + "/";
    WriteTextFile(liveNative + "tamrix.cfg", "a live build's");

    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    MessageRecorder boxes;
    ModuleConf.reset();
    {
        TfrmTamrixWizard form;
        ASSERT_FALSE(form.StartupFailed());
        EXPECT_FALSE(std::filesystem::exists(temp + "tamrix-dead01"));
        EXPECT_EQ(Names(temp + "tamrix-dead02"), std::vector<std::string>{"keep.txt"});
        for (const char* kept : {"tamrix-open01", "tamrix-other1", "tamrix-notone7", "tamrix-x"})
            EXPECT_EQ(Names(temp + kept).size(), std::size(programFiles)) << kept;
        for (const char* file : programFiles) EXPECT_EQ(ReadAll(temp + file), "not this run's") << file;
        EXPECT_EQ(ReadAll(liveNative + "tamrix.cfg"), "a live build's");
    }
    SystemPlatform().DeleteFile(*live + "\\tamrix.cfg");
    EXPECT_TRUE(SystemPlatform().RemoveRunFolder(*live));
}

// A shared TEMP: another user's files under the build's own names neither
// stop the build nor go when the window starts, builds or closes.
TEST_F(BuildTest, AnotherUsersFilesInASharedTempStayAndChangeNothing) {
    const std::string shared = installation_->tempDir;
    for (const char* name : {"TamrixModules.inf", "modules.tar", "modules.tgz.tmp0a1b2c3d", "tamrix.cfg"}) {
        WriteTextFile(shared + name, "another user's");
        ASSERT_EQ(::chown((shared + name).c_str(), 65534, 65534), 0);
        ::chmod((shared + name).c_str(), 0644);
    }
    Answer(Connection::PPPoE);
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    form->close();
    for (const char* name : {"TamrixModules.inf", "modules.tar", "modules.tgz.tmp0a1b2c3d", "tamrix.cfg"})
        EXPECT_EQ(ReadAll(shared + name), "another user's") << name;
}

}  // namespace
}  // namespace tamrix::test
