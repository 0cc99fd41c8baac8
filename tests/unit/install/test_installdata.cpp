// SPDX-License-Identifier: GPL-3.0-or-later
// The installation folder as the build assembles it, read the way the
// program reads it and checked with outside tools where one exists.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "archive/minitar.h"
#include "catalogue/netmods.h"
#include "paths.h"
#include "platform/platform.h"
#include "tarread.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// The installation folder in the program's path form.
std::string ProgramAppDir() {
    // The program's own classes and loaders are handed backslash paths built on this. The
    // std::filesystem calls in these tests start from test::AppDir() instead, since a backslash
    // separates nothing on Linux.
    std::string dir = test::AppDir();
    std::replace(dir.begin(), dir.end(), '/', '\\');
    return dir;
}

// Only blanks and tabs are cut. The early return for an all-blank text is needed: first would be
// npos there, and substr throws for a start beyond the end.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool HasStandIn(const std::string& module) {
    return fs::is_regular_file(test::AppDir() + "files/modules/" + module + ".o");
}

// These are added by hand to the names gathered from the catalogue and from reqmods.txt. Without
// them the comparison with the folder's contents would report any of their .o files that no list
// names as left over.
const std::set<std::string> kPppModules = {"slhc",         "ppp_generic",  "ppp_synctty", "ppp_async",
                                           "zlib_inflate", "zlib_deflate", "bsd_comp",    "ppp_deflate"};

TEST(InstallData, CatalogueLoadsWithWellFormedDrivers) {
    const TModuleConf conf(ProgramAppDir());
    const auto& modules = conf.Modules();
    // The loop below passes without a single check on an empty list, so this floor is what catches
    // a catalogue that did not load.
    EXPECT_GE(modules.size(), 30u);

    std::set<std::string> names;
    for (const auto& m : modules) {
        SCOPED_TRACE(m.Name);
        EXPECT_FALSE(m.Name.empty());
        // The card page lower-cases and trims what is typed, then looks it up exactly.
        EXPECT_TRUE(std::all_of(m.Name.begin(), m.Name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        }));
        // insert reports false in second when the name is already in the set, so a repeated driver
        // fails at its second entry.
        EXPECT_TRUE(names.insert(m.Name).second) << "listed twice";
        EXPECT_FALSE(m.Description.empty());
        EXPECT_TRUE(m.Params == "Y" || m.Params == "S" || m.Params == "N") << m.Params;
        EXPECT_TRUE(HasStandIn(m.Name));
        if (!m.Depends.empty()) {
            EXPECT_TRUE(HasStandIn(m.Depends)) << m.Depends;
        }
        // The address difference is the entry's position in the list. It depends on m being a
        // reference into modules; a copy made by the loop would have an unrelated address.
        EXPECT_EQ(conf.IndexOf(m.Name), &m - modules.data());
    }

    for (const char* required :
         {"82596", "ne", "ne2k-pci", "3c509", "3c59x", "8139too", "tulip", "eepro100", "e100", "pcnet32", "via-rhine"})
        EXPECT_NE(conf.IndexOf(required), -1) << required;
    // An empty value is a check too: tulip and 3c59x must name no other module.
    const std::map<std::string, std::string> dependencies = {
        {"ne", "8390"},         {"ne2k-pci", "8390"}, {"wd", "8390"},     {"smc-ultra", "8390"},
        {"3c503", "8390"},      {"hp", "8390"},       {"8139too", "mii"}, {"via-rhine", "mii"},
        {"e100", "mii"},        {"epic100", "mii"},   {"sis900", "mii"},  {"starfire", "mii"},
        {"winbond-840", "mii"}, {"fealnx", "mii"},    {"tulip", ""},      {"3c59x", ""},
    };
    for (const auto& [driver, depends] : dependencies)
        EXPECT_EQ(conf.DependsOf(conf.IndexOf(driver)), depends) << driver;
    EXPECT_EQ(modules[conf.IndexOf("ne")].Params, "Y");
    EXPECT_EQ(modules[conf.IndexOf("ne2k-pci")].Params, "N");
}

TEST(InstallData, EveryDriverHasOneSectionOfCards) {
    const TModuleConf conf(ProgramAppDir());
    // A key is present once its header was seen, and its value counts the card lines below that
    // header. A driver with no section and one with an empty section can so be told apart.
    std::map<std::string, int> cardsOf;
    std::string section;
    for (const auto& line : conf.CardLines()) {
        const std::string text = Trim(line);
        if (text.empty()) continue;
        if (text.front() == '[') {
            // The chooser finds a section only by the exact line "[" + Name + "]".
            ASSERT_EQ(text, line) << "blanks around a section header";
            ASSERT_EQ(text.back(), ']') << line;
            // "[ne]" has four characters, so this takes two from position 1 and gives "ne". A lone
            // "[" has already failed the closing bracket check, so the size is at least 2 here.
            section = text.substr(1, text.size() - 2);
            // The count must be looked up before the assignment below, which creates the key.
            EXPECT_EQ(cardsOf.count(section), 0u) << "section [" << section << "] twice";
            EXPECT_NE(conf.IndexOf(section), -1) << "section [" << section << "] names no driver";
            cardsOf[section] = 0;
        } else {
            ASSERT_FALSE(section.empty()) << "card above the first section: " << line;
            EXPECT_LE(text.size(), 250u) << line;
            ++cardsOf[section];
        }
    }
    for (const auto& m : conf.Modules()) {
        // This has to come before cardsOf[m.Name], which would itself insert a zero for a missing
        // section and blur the two failures.
        ASSERT_EQ(cardsOf.count(m.Name), 1u) << "no section for " << m.Name;
        EXPECT_GT(cardsOf[m.Name], 0) << "empty section for " << m.Name;
    }
}

TEST(InstallData, EveryNamedModuleHasAStandInAndNoOtherIsLeft) {
    const TModuleConf conf(ProgramAppDir());
    std::set<std::string> named = kPppModules;
    for (const auto& m : conf.Modules()) {
        named.insert(m.Name);
        if (!m.Depends.empty()) named.insert(m.Depends);
    }
    for (const auto& line : LoadLines(ProgramAppDir() + "data\\reqmods.txt")) {
        // A module list line is a name, perhaps followed by parameters.
        const std::string name = Trim(line.substr(0, line.find(' ')));
        if (!name.empty()) named.insert(name);
    }
    for (const auto& name : named) EXPECT_TRUE(HasStandIn(name)) << name;

    std::set<std::string> present;
    for (const auto& entry : fs::directory_iterator(test::AppDir() + "files/modules")) {
        // The README lies in the same folder and is skipped here by its extension.
        if (entry.path().extension() != ".o") continue;
        present.insert(entry.path().stem().string());
        EXPECT_LE(entry.file_size(), 200u) << entry.path();
    }
    // Equality works both ways: a file that nothing names fails as surely as a name without a
    // file.
    EXPECT_EQ(present, named);

    std::string readme;
    ASSERT_TRUE(ReadWholeFile(ProgramAppDir() + "files\\modules\\README", readme));
    EXPECT_NE(readme.find("2.4.25"), std::string::npos);
    std::string standIn;
    ASSERT_TRUE(ReadWholeFile(ProgramAppDir() + "files\\modules\\8390.o", standIn));
    EXPECT_NE(standIn.find("8390"), std::string::npos);
}

TEST(InstallData, BaseManifestNamesEntriesTheArchiveCanHold) {
    const auto lines = LoadLines(ProgramAppDir() + "data\\modules.inf");
    // One map for each section, in file order. The text between the brackets is not kept, and
    // emplace lets the first value stand if a key is repeated within a section.
    std::vector<std::map<std::string, std::string>> sections;
    for (const auto& line : lines) {
        const std::string text = Trim(line);
        if (text.empty()) continue;
        if (text.front() == '[') {
            ASSERT_EQ(text.back(), ']') << line;
            sections.emplace_back();
            continue;
        }
        ASSERT_FALSE(sections.empty()) << "entry outside a section: " << line;
        const auto eq = text.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // The split is at the first "=", so a later one stays part of the value.
        sections.back().emplace(Trim(text.substr(0, eq)), Trim(text.substr(eq + 1)));
    }

    std::set<std::string> types;
    for (auto& s : sections) {
        SCOPED_TRACE(s["destination"] + s["filename"]);
        for (const char* key : {"destination", "filename", "source", "perms", "type"})
            EXPECT_EQ(s.count(key), 1u) << key;
        const std::string name = s["destination"] + s["filename"];
        // The name field of a tar header has 100 bytes; 99 leaves room for a closing zero byte.
        EXPECT_LE(name.size(), 99u);
        EXPECT_TRUE(s["destination"].empty() || s["destination"].back() == '/');
        EXPECT_FALSE(s["perms"].empty());
        // The mode field of a tar header has 8 bytes: seven octal digits and a terminator.
        EXPECT_LE(s["perms"].size(), 7u);
        EXPECT_EQ(s["perms"].find_first_not_of("01234567"), std::string::npos);
        types.insert(s["type"]);
        if (s["type"] == "file") {
            const std::string& source = s["source"];
            // Two characters at least, because source[1] is read below. These are ASSERTs so that
            // a short source ends the test before that.
            ASSERT_GE(source.size(), 2u);
            // The file name is appended directly to source, so the separator has to be part of it.
            ASSERT_EQ(source.back(), '\\');
            ASSERT_NE(source[1], ':') << "sources stay inside the installation folder";
            ASSERT_NE(source[0], '\\');
            EXPECT_TRUE(CurrentPlatform().FileExists(ProgramAppDir() + source + s["filename"]));
        } else if (s["type"] == "link") {
            // For a link, source is the target it points to, not a folder. The tar header's link
            // name field is as long as its name field, hence the same limit.
            EXPECT_FALSE(s["source"].empty());
            EXPECT_LE(s["source"].size(), 99u);
        }
    }
    // No other type may occur, and each of the three must occur at least once.
    EXPECT_EQ(types, (std::set<std::string>{"dir", "file", "link"}));
}

#if !defined(_WIN32)
struct CommandResult {
    // Stays -1 when the command could not be started, and is set to -1 when a signal ended it, so
    // a check for 0 fails in both cases.
    int status = -1;
    std::string output;
};

// The command goes through the shell, which lets callers put variable settings in front of it.
// Error output is joined to the normal output so that a failed check can show what the tool
// complained about.
CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so it has to be decoded first.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}
#endif

TEST(InstallData, BaseManifestPacksIntoAnArchiveGnuTarReads) {
    std::string archive = test::MakeScratchDir("base_manifest") + "base.tar";
    std::replace(archive.begin(), archive.end(), '/', '\\');
    {
        // The block ends the writer's life before anything reads the archive, and Close is checked
        // by itself so that a failure in finishing the file shows here.
        TTarFile tar(archive);
        ASSERT_TRUE(tar.AddManifest(ProgramAppDir(), ProgramAppDir() + "data\\modules.inf"));
        ASSERT_TRUE(tar.Close());
    }
#if defined(_WIN32)
    // No tar program here: the tests' own reader lists it as "tar -tv" ends its lines.
    const auto entries = test::ReadTar(archive);
    ASSERT_TRUE(entries.has_value());
    // It has the same output member as CommandResult, so the checks after the #endif serve both
    // branches.
    struct {
        std::string output;
    } listing;
    for (const auto& entry : *entries)
        listing.output += entry.name + (entry.type == '2' ? " -> " + entry.link : std::string()) + "\n";
#else
    const auto listing = RunCommand("tar -tvf '" + CurrentPlatform().NativePath(archive) + "'");
    ASSERT_EQ(listing.status, 0) << listing.output;
#endif
    // The line end matters: without it the entry for any file below lib/modules/ would satisfy
    // this check even if the folder had no entry of its own.
    EXPECT_NE(listing.output.find("lib/modules/\n"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("lib/modules/2.4.25 -> .\n"), std::string::npos) << listing.output;
    EXPECT_NE(listing.output.find("lib/modules/af_packet.o\n"), std::string::npos) << listing.output;
}

#if !defined(_WIN32)
// The image is the build host's, made with its mtools; the Windows run writes
// it onto a drive and the Linux side reads that back (tests/windows).
TEST(InstallData, BaseImageIsAnEmptyFat12FloppyWithAConfigFolder) {
    const std::string image = test::AppDir() + "images/tamrix.img";
    ASSERT_TRUE(fs::is_regular_file(image));
    // 2880 sectors of 512 bytes, the size of a 1.44 MB floppy.
    EXPECT_EQ(fs::file_size(image), 1474560u);

    // MTOOLSRC keeps the user's own mtools settings from changing the result, and
    // MTOOLS_SKIP_CHECK turns off mtools' sanity checks on the volume's geometry.
    const std::string mtools = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";
    const auto info = RunCommand(mtools + "minfo -i '" + image + "' ::");
    ASSERT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("FAT12"), std::string::npos) << info.output;

    const auto root = RunCommand(mtools + "mdir -b -i '" + image + "' ::/");
    ASSERT_EQ(root.status, 0) << root.output;
    // With -b mdir prints just one path per entry, so an exact match proves that the folder is the
    // only thing in the root.
    EXPECT_EQ(root.output, "::/config/\n");
    const auto config = RunCommand(mtools + "mdir -b -i '" + image + "' ::/config");
    ASSERT_EQ(config.status, 0) << config.output;
    EXPECT_EQ(config.output, "");

    // With -n fsck.fat only reports and leaves the image unchanged; errors it finds give an exit
    // status other than 0.
    const auto check = RunCommand("fsck.fat -n '" + image + "'");
    EXPECT_EQ(check.status, 0) << check.output;
}
#endif

}  // namespace
}  // namespace tamrix
