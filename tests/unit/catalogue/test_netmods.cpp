// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/netmods.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fake_platform.h"
#include "paths.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, EndsLinesAtCrLfAndCrLf) {
    // The rows with a NUL pass their length to the string, because the constructor from a literal
    // alone would stop at that NUL.
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},        // a final break adds no line
        {"a\nb", {"a", "b"}},  // an unterminated last line counts
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
        {"a\r\r\nb", {"a", "", "b"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},                // blank lines stay
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // NUL ends the text
        {std::string("\0a", 2), {}},
        {" a \t\n", {" a \t"}},  // no trimming
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(SplitLines(bytes), expected) << testing::PrintToString(bytes);
}

// A program folder of its own, in the program's path form.
class CatalogueFolder : public testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(testing::UnitTest::GetInstance()->current_test_info()->name());
        // TModuleConf looks for its files in the data folder below the program folder.
        std::filesystem::create_directories(dir_ + "data");
    }
    // Binary mode keeps the line ends exactly as given. In text mode Windows would turn each "\n"
    // into "\r\n".
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ + "data/" + name, std::ios::binary) << bytes;
    }
    // Both files have to exist or the constructor throws. An empty netcards.txt is accepted, so
    // most tests can leave it out.
    void WriteBoth(const std::string& netmods, const std::string& netcards = "") {
        Write("netmods.txt", netmods);
        Write("netcards.txt", netcards);
    }
    // "/tmp/x/" as the program writes a folder.
    std::string AppDir() const {
        std::string path = dir_;
        for (char& c : path)
            if (c == '/') c = '\\';
        return path;
    }
    // Kept with forward slashes for the standard library. AppDir() converts a copy for the
    // program's calls.
    std::string dir_;
};

TEST_F(CatalogueFolder, TakesTheFourColumnsOfEveryLineAfterTheHeader) {
    WriteBoth(
        "name,description,params,depends\r\n"
        "ne,\"NE2000 ISA\",Y,\"8390\"\r\n"
        "plainline\r\n"
        "\r\n"
        "x,\"A, B\",Y,\"8390\"\r\n"
        "tulip, \"DEC Tulip\" , Y ,\"\",extra,columns\r\n"
        "Upper ,\"U\",S,mii",
        "[ne]\nNE2000\n");
    const TModuleConf conf(AppDir());
    // Lines are cut at each comma, quoted or not. The x row splits into x, "A, B", Y and "8390",
    // so Params gets the rest of the description, Depends gets Y and the fifth column is dropped.
    // Description and Depends lose their quotes, while Name and Params keep their blanks. The
    // blank line still makes a module, with four empty fields.
    const std::vector<TModuleInfo> expected = {
        {"ne", "NE2000 ISA", "Y", "8390"}, {"plainline", "", "", ""},   {"", "", "", ""},
        {"x", "A", " B\"", "Y"},  // a comma in quotes shifts the later columns
        {"tulip", "DEC Tulip", " Y ", ""}, {"Upper ", "U", "S", "mii"},
    };
    const auto& modules = conf.Modules();
    ASSERT_EQ(modules.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(modules[i].Name, expected[i].Name);
        EXPECT_EQ(modules[i].Description, expected[i].Description);
        EXPECT_EQ(modules[i].Params, expected[i].Params);
        EXPECT_EQ(modules[i].Depends, expected[i].Depends);
    }
    // The section header is kept among the card lines, brackets included.
    EXPECT_EQ(conf.CardLines(), (Lines{"[ne]", "NE2000"}));
    EXPECT_EQ(conf.AppDir(), AppDir());
}

TEST_F(CatalogueFolder, LooksNamesUpExactlyAndFirstFirst) {
    // After the header the rows are 0 "ne", 1 "NE", 2 "ne" again and 3 "ne " with a blank.
    WriteBoth("header\nne,\"first\",Y,\"8390\"\nNE,\"upper\",N,\"\"\nne,\"second\",N,\"mii\"\nne ,\"blank\",N,\"\"\n");
    const TModuleConf conf(AppDir());
    EXPECT_EQ(conf.IndexOf("ne"), 0);
    EXPECT_EQ(conf.IndexOf("NE"), 1);
    EXPECT_EQ(conf.IndexOf("ne "), 3);
    EXPECT_EQ(conf.IndexOf("Ne"), -1);
    EXPECT_EQ(conf.IndexOf(""), -1);
    EXPECT_EQ(conf.DependsOf(0), "8390");
    // DependsOf goes by row, so it reaches the second "ne", which a lookup by name does not
    // return.
    EXPECT_EQ(conf.DependsOf(2), "mii");
    EXPECT_EQ(conf.DependsOf(-1), "");
    // Four rows make 3 the last index. One past the end gives an empty string, as -1 does, and
    // nothing is thrown.
    EXPECT_EQ(conf.DependsOf(4), "");
    EXPECT_EQ(conf.DependsOf(1000), "");
}

TEST_F(CatalogueFolder, HeaderAloneGivesAnEmptyCatalogue) {
    // The first line is skipped whatever it says. A lone line break counts as one empty line and
    // so serves as the header.
    for (const char* netmods : {"module,description,params,depends", "header\n", "\n"}) {
        WriteBoth(netmods);
        const TModuleConf conf(AppDir());
        EXPECT_TRUE(conf.Modules().empty()) << netmods;
        EXPECT_EQ(conf.IndexOf("ne"), -1);
        EXPECT_EQ(conf.DependsOf(0), "");
    }
}

TEST_F(CatalogueFolder, NetmodsWithoutAnyLineFailsWithItsOwnError) {
    // The second text starts with a NUL, which ends it before any line, so it counts as empty
    // despite its eight bytes.
    for (const std::string& netmods : {std::string(), std::string("\0header\n", 8)}) {
        WriteBoth(netmods);
        try {
            TModuleConf conf(AppDir());
            ADD_FAILURE() << "constructed from a netmods.txt without lines";
        } catch (const std::runtime_error& error) {
            // The file was read without trouble, so the message must differ from the one for a
            // file that cannot be loaded.
            EXPECT_STRNE(error.what(), "Unable to load network modules config file!");
            EXPECT_STRNE(error.what(), "");
        }
    }
}

TEST_F(CatalogueFolder, MissingOrUnreadableFileFailsConstruction) {
    // Checks that construction throws with exactly this message. The argument tells which of the
    // steps below failed.
    const auto expectLoadError = [this](const char* what) {
        try {
            TModuleConf conf(AppDir());
            ADD_FAILURE() << what;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unable to load network modules config file!") << what;
        }
    };
    expectLoadError("no files at all");
    // The steps build on each other: first netmods.txt stands alone, then netcards.txt alone, and
    // last a folder takes the name netmods.txt. Each time one file is at fault, yet the message
    // stays the same.
    Write("netmods.txt", "header\nne,\"NE2000\",Y,\"8390\"\n");
    expectLoadError("netcards.txt missing");
    std::filesystem::remove(dir_ + "data/netmods.txt");
    Write("netcards.txt", "[ne]\n");
    expectLoadError("netmods.txt missing");
    std::filesystem::create_directory(dir_ + "data/netmods.txt");
    expectLoadError("netmods.txt is a folder");
}

TEST_F(CatalogueFolder, ReadErrorPartWayFailsAndLeavesNoHalfCatalogue) {
    std::string lines = "header\n";
    for (int i = 0; i < 5000; ++i) lines += "drv" + std::to_string(i) + ",\"Card\",N,\"\"\n";
    WriteBoth(lines, "[drv0]\nCard\n");
    for (const char* file : {"netmods.txt", "netcards.txt"}) {
        // A new fake platform for each pass means that one file fails while the other can still be
        // read.
        test::FakePlatform fake;
        const ScopedPlatform scoped(fake);
        fake.FailFileReads(AppDir() + "data\\" + file, 5);
        EXPECT_THROW(TModuleConf conf(AppDir()), std::runtime_error) << file;

        // The old content shows that a failed read empties the string, so a caller cannot mistake
        // leftovers or a partial read for the file.
        std::string bytes = "stale";
        EXPECT_FALSE(ReadWholeFile(AppDir() + "data\\" + file, bytes)) << file;
        EXPECT_EQ(bytes, "") << file;
    }
}

TEST_F(CatalogueFolder, LoadLinesNamesTheFileItCannotRead) {
    const std::string path = AppDir() + "data\\reqmods.txt";
    try {
        LoadLines(path);
        ADD_FAILURE() << "read a missing file";
    } catch (const std::runtime_error& error) {
        // Shown in the system's own form, as the user finds the file.
        std::string native = path;
#ifndef _WIN32
        std::replace(native.begin(), native.end(), '\\', '/');
#endif
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + native + "\"");
    }
    Write("reqmods.txt", "af_packet\r\n\r\nip_tables");
    // The same path now loads, so the earlier failure was not remembered. The blank line stays as
    // an empty entry.
    EXPECT_EQ(LoadLines(path), (Lines{"af_packet", "", "ip_tables"}));
}

TEST_F(CatalogueFolder, ReadsFilesLargerThanOneReadChunk) {
    std::string big;
    // The rows come to about 518 KB. Each number is also the row's index, so a byte lost or
    // doubled where two chunks meet would upset the count, the last description or the lookup.
    for (int i = 0; i < 20000; ++i) big += "drv" + std::to_string(i) + ",\"Card " + std::to_string(i) + "\",N,\"\"\n";
    WriteBoth("header\n" + big);
    const TModuleConf conf(AppDir());
    ASSERT_EQ(conf.Modules().size(), 20000u);
    EXPECT_EQ(conf.Modules()[19999].Description, "Card 19999");
    EXPECT_EQ(conf.IndexOf("drv12345"), 12345);
}

}  // namespace
}  // namespace tamrix
