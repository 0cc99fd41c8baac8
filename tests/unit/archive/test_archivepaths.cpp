// SPDX-License-Identifier: GPL-3.0-or-later
// The path rules of the driver archive, and the installation data that tries
// to get past them: a small installation folder whose manifest reaches out of
// it, names entries outside the unpacking folder or points at files that are
// no regular files. GNU tar and bsdtar read what was packed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "archive/archivepaths.h"
#include "archive/minitar.h"
#include "files.h"
#include "paths.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using test::ProgramPath;
using test::ReadAll;
using test::WriteAll;

TEST(ArchivePaths, InsideFolderIsJudgedOnResolvedNames) {
    struct Case {
        const char* path;
        const char* folder;
        bool inside;
    };
    const Case cases[] = {
        {"\\opt\\app\\files\\modules\\e100.o", "\\opt\\app\\", true},
        {"/opt/app/files/modules/e100.o", "\\opt\\app\\", true},
        {"\\opt\\app\\.\\files\\x\\..\\e100.o", "\\opt\\app\\", true},
        {"\\opt\\app\\files\\modules\\..\\..\\..\\etc\\passwd", "\\opt\\app\\", false},
        {"\\opt\\app\\..\\app2\\x.o", "\\opt\\app\\", false},
        {"\\opt\\application\\x.o", "\\opt\\app\\", false},
        {"\\opt\\app\\", "\\opt\\app\\", false},  // the folder itself is no file in it
        {"\\..\\opt\\app\\x.o", "\\opt\\app\\", false},
        {"\\etc\\passwd", "\\opt\\app\\", false},
        {"opt\\app\\x.o", "\\opt\\app\\", false},  // relative is not under a rooted folder
        {"C:\\Program Files\\Tamrix\\files\\x.o", "c:\\program files\\tamrix\\", true},
        {"D:\\Program Files\\Tamrix\\files\\x.o", "c:\\program files\\tamrix\\", false},
        {"\\Opt\\App\\x.o", "\\opt\\app\\", false},  // no drive letter: names are exact
        {"files\\x.o", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
    EXPECT_EQ(FolderOf("\\tmp\\x\\TamrixModules.inf"), "\\tmp\\x\\");
    EXPECT_EQ(FolderOf("/tmp/m.inf"), "/tmp/");
    EXPECT_EQ(FolderOf("m.inf"), "");
}

TEST(ArchivePaths, EntryNamesMustUnpackInsideTheirFolder) {
    for (const char* name :
         {"lib/modules/e100.o", "etc/modules", "lib/modules/", "a..b/c", "..a", "./x", "lib/.../x"}) {
        EXPECT_TRUE(IsSafeEntryName(name)) << name;
    }
    for (const char* name : {"", "/etc/x.o", "../x", "../../../../root/x.o", "lib/../../x", "lib/..", "..", "//x"}) {
        EXPECT_FALSE(IsSafeEntryName(name)) << name;
    }
    // The header's NUL would end the name early: "lib/mod" would be unpacked.
    EXPECT_FALSE(IsSafeEntryName(std::string_view("lib/mod\0ules/x.o", 16)));
}

// An installation folder with one real module and a TEMP beside it, both in
// the program's path form; the manifest lives in TEMP as the wizard's does.
class HostileInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = test::MakeScratchDir(std::string("archivepaths_") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        app_ = root_ + "app/";
        temp_ = root_ + "temp/";
        fs::create_directories(app_ + "files/modules");
        fs::create_directories(temp_);
        WriteAll(app_ + "files/modules/e100.o", "e100 module");
        WriteAll(temp_ + "modules", "e100\n");
        WriteAll(root_ + "secret", "not for the router");
        archive_ = temp_ + "modules.tar";
    }

    static std::string Section(const std::string& name, const std::string& destination, const std::string& filename,
                               const std::string& source, const std::string& type = "file") {
        return "[" + name + "]\ndestination=" + destination + "\nfilename=" + filename + "\nsource=" + source +
               "\nperms=0644\ntype=" + type + "\n";
    }

    // Packs the good module, then the given section, then the module list:
    // the pack must fail at the section with its reason, leaving only the
    // good module in an archive that both tar readers list cleanly.
    void ExpectRefused(const std::string& section, TTarRefusal reason) {
        WriteAll(temp_ + "TamrixModules.inf", Section("e100", "lib/modules/", "e100.o", "files\\modules\\") + section +
                                                  Section("moduleconf", "etc/", "modules", ProgramPath(temp_)));
        TTarFile tar(ProgramPath(archive_));
        // A read that waits would hang here; give it a bounded time.
        auto pack = std::async(std::launch::async, [&] {
            return tar.AddManifest(ProgramPath(app_), ProgramPath(temp_ + "TamrixModules.inf"));
        });
        if (pack.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "the pack hangs";
            // Free it: a writer on each FIFO ends the wait.
            for (const auto& entry : fs::directory_iterator(app_ + "files/modules")) {
                if (entry.is_fifo()) ::close(::open(entry.path().c_str(), O_WRONLY | O_NONBLOCK));
            }
        }
        EXPECT_FALSE(pack.get());
        EXPECT_STREQ(RefusalText(tar.LastRefusal()), RefusalText(reason)) << section;
        tar.Close();
        for (const std::string tool : {"tar", "bsdtar"}) {
            const std::string out = root_ + tool + ".out";
            EXPECT_EQ(std::system((tool + " -tf " + archive_ + " >" + out + " 2>&1").c_str()), 0) << tool;
            EXPECT_EQ(ReadAll(out), "lib/modules/e100.o\n") << tool;
        }
    }

    std::string root_, app_, temp_, archive_;
};

TEST_F(HostileInstallation, SourcesOutsideTheInstallationAndTempAreRefused) {
    ExpectRefused(Section("up", "lib/modules/", "secret", "..\\..\\..\\"), TTarRefusal::SourceOutsideFolders);
    ExpectRefused(Section("etc", "etc/", "passwd", "files\\modules\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\"),
                  TTarRefusal::SourceOutsideFolders);
    ExpectRefused(Section("rooted", "etc/", "passwd", "\\etc\\"), TTarRefusal::SourceOutsideFolders);
    ExpectRefused(Section("name", "etc/", "..\\..\\..\\secret", "files\\modules\\"), TTarRefusal::SourceOutsideFolders);
    ExpectRefused(Section("name", "etc/", "../../../secret", "files\\modules\\"), TTarRefusal::SourceOutsideFolders);
}

TEST_F(HostileInstallation, EntryNamesOutsideTheUnpackingFolderAreRefused) {
    ExpectRefused(Section("dots", "../../../../root/", "e100.o", "files\\modules\\"), TTarRefusal::UnsafeEntryName);
    ExpectRefused(Section("rooted", "/etc/", "e100.o", "files\\modules\\"), TTarRefusal::UnsafeEntryName);
    ExpectRefused(Section("inner", "lib/", "../../e100.o", "files\\modules\\"), TTarRefusal::UnsafeEntryName);
    ExpectRefused(Section("dir", "lib/../../", "x/", "", "dir"), TTarRefusal::UnsafeEntryName);
    ExpectRefused(Section("link", "/bin/", "sh", "busybox", "link"), TTarRefusal::UnsafeEntryName);
}

TEST_F(HostileInstallation, OnlyRegularFilesArePacked) {
    ASSERT_EQ(::mkfifo((app_ + "files/modules/fifo.o").c_str(), 0600), 0);
    ExpectRefused(Section("fifo", "lib/modules/", "fifo.o", "files\\modules\\"), TTarRefusal::SourceNotRegular);
    fs::create_symlink("/dev/zero", app_ + "files/modules/zero.o");
    ExpectRefused(Section("zero", "lib/modules/", "zero.o", "files\\modules\\"), TTarRefusal::SourceNotRegular);
    fs::create_directories(app_ + "files/modules/dir.o");
    ExpectRefused(Section("dir", "lib/modules/", "dir.o", "files\\modules\\"), TTarRefusal::SourceNotRegular);
    ExpectRefused(Section("gone", "lib/modules/", "gone.o", "files\\modules\\"), TTarRefusal::SourceUnreadable);
}

TEST_F(HostileInstallation, TheWizardsOwnManifestStillPacksWhole) {
    WriteAll(temp_ + "TamrixModules.inf", Section("e100", "lib/modules/", "e100.o", "files\\modules\\") +
                                              Section("moduleconf", "etc/", "modules", ProgramPath(temp_)));
    {
        TTarFile tar(ProgramPath(archive_));
        EXPECT_TRUE(tar.AddManifest(ProgramPath(app_), ProgramPath(temp_ + "TamrixModules.inf")));
        EXPECT_EQ(tar.LastRefusal(), TTarRefusal::None);
    }
    const std::string out = root_ + "list.out";
    ASSERT_EQ(std::system(("tar -tf " + archive_ + " >" + out).c_str()), 0);
    EXPECT_EQ(ReadAll(out), "lib/modules/e100.o\netc/modules\n");
}

TEST(RefusalText, EveryReasonHasItsOwnText) {
    std::vector<std::string> texts;
    for (int r = static_cast<int>(TTarRefusal::None); r <= static_cast<int>(TTarRefusal::SourceTooLarge); ++r) {
        const std::string text = RefusalText(static_cast<TTarRefusal>(r));
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), text), 0) << text;
        texts.push_back(text);
    }
}

}  // namespace
}  // namespace tamrix
