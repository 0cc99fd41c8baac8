// SPDX-License-Identifier: GPL-3.0-or-later
// gzip.dll as the program meets it on Windows: loaded from the installation
// folder and its gzmain found by name. The compressed files stay in the
// folder named by TAMRIX_GZIP_OUT for the Linux side to check with gzip -t
// (gzip_dll.sh); what needs no gzip program is checked here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files.h"
#include "gzipdata.h"
#include "paths.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {

namespace fs = std::filesystem;
using tamrix::test::EntriesIn;
using tamrix::test::MixedData;
using tamrix::test::ReadAll;
using tamrix::test::WriteAll;

using Gzmain = int (*)(const char*, const char*);

class GzipDll : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string path = tamrix::test::ProgramPath(tamrix::test::AppDir() + "gzip.dll");
        module_ = ::LoadLibraryA(path.c_str());
        if (module_) gzmain_ = reinterpret_cast<Gzmain>(reinterpret_cast<void*>(::GetProcAddress(module_, "gzmain")));
    }
    static void TearDownTestSuite() {
        if (module_) ::FreeLibrary(module_);
    }
    void SetUp() override {
        ASSERT_NE(module_, nullptr) << "LoadLibrary: " << ::GetLastError();
        ASSERT_NE(gzmain_, nullptr) << "GetProcAddress: " << ::GetLastError();
        const char* out = std::getenv("TAMRIX_GZIP_OUT");
        ASSERT_NE(out, nullptr) << "TAMRIX_GZIP_OUT names the folder the Linux side checks";
        dir_ = std::string(out) + "\\";
    }
    static inline HMODULE module_ = nullptr;
    static inline Gzmain gzmain_ = nullptr;
    std::string dir_;
};

// Leaves <name>.tar and <name>.tgz for the Linux side.
TEST_F(GzipDll, CompressesEmptyTinyAndMultiMegabyteFiles) {
    const std::pair<const char*, std::string> cases[] = {
        {"empty", std::string()}, {"tiny", std::string("abc")}, {"large", MixedData(9 * 1024 * 1024 + 123)}};
    std::size_t files = EntriesIn(dir_);
    for (const auto& [name, data] : cases) {
        const std::string source = dir_ + name + ".tar";
        const std::string packed = dir_ + name + ".tgz";
        WriteAll(source, data);
        ASSERT_EQ(gzmain_(source.c_str(), packed.c_str()), 0) << name;
        files += 2;
        EXPECT_EQ(EntriesIn(dir_), files) << name << ": a temporary file is left";
        EXPECT_EQ(ReadAll(source), data) << name << ": the source changed";
        const std::string gz = ReadAll(packed);
        ASSERT_GE(gz.size(), 18u) << name;
        EXPECT_EQ(gz.substr(0, 3), std::string("\x1f\x8b\x08", 3)) << name;
        if (data.size() > 1000) {
            EXPECT_LT(gz.size(), data.size()) << name;
        }
    }
}

// Windows replaces the destination by a rename, so a file linked to the old
// destination keeps its contents.
TEST_F(GzipDll, ReplacesAnExistingDestinationAndLeavesItsLinksAlone) {
    const std::string source = dir_ + "fresh.tar";
    const std::string packed = dir_ + "fresh.tgz";
    WriteAll(source, "fresh\n");
    WriteAll(dir_ + "victim", "keep me");
    tamrix::test::PlantLink(dir_ + "victim", packed);
    ASSERT_EQ(gzmain_(source.c_str(), packed.c_str()), 0);
    EXPECT_FALSE(tamrix::test::StillLinked(dir_ + "victim", packed));
    EXPECT_EQ(ReadAll(dir_ + "victim"), "keep me");
    fs::remove(dir_ + "victim");
}

TEST_F(GzipDll, FailureLeavesNoDestinationAndNoTemporary) {
    const std::string failures = dir_ + "failures\\";
    fs::create_directory(failures);
    const std::string source = failures + "modules.tar";
    WriteAll(source, MixedData(100000));
    fs::create_directory(failures + "folder");
    struct Case {
        std::string source;
        std::string destination;
    } cases[] = {
        {failures + "missing.tar", failures + "out.tgz"},  // no source
        {failures + "folder", failures + "out.tgz"},       // a folder is no source
        {source, failures + "no\\such\\folder\\out.tgz"},  // no folder to write in
        {source, failures + "folder"},                     // cannot replace a folder
        {source, ""},
        {"", failures + "out.tgz"},
    };
    const std::size_t before = EntriesIn(failures);
    for (const Case& c : cases) {
        EXPECT_NE(gzmain_(c.source.c_str(), c.destination.c_str()), 0) << c.source << " -> " << c.destination;
        EXPECT_FALSE(fs::exists(failures + "out.tgz"));
        EXPECT_EQ(EntriesIn(failures), before) << c.source << " -> " << c.destination;
        EXPECT_TRUE(fs::is_empty(failures + "folder"));
    }
    EXPECT_NE(gzmain_(nullptr, (failures + "out.tgz").c_str()), 0);
    EXPECT_NE(gzmain_(source.c_str(), nullptr), 0);
    EXPECT_EQ(EntriesIn(failures), before);
    fs::remove_all(failures);
}

}  // namespace
