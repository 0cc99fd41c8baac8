// SPDX-License-Identifier: GPL-3.0-or-later
// The driver archive writer, checked header byte by header byte and read
// back by GNU tar and bsdtar (on Windows, which has neither, by the tests'
// own reader).
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "archive/minitar.h"
#include "fake_platform.h"
#include "files.h"
#include "paths.h"
#include "tarread.h"

namespace tamrix {
namespace {

using test::FakePlatform;

using test::ReadAll;
using test::WriteAll;

// The i / 512 term makes neighbouring blocks differ. Since 7 * 512 is a multiple of 256, i * 7
// alone would give identical blocks, and a block written twice or out of order would go unnoticed.
// With it, block 0 starts with byte 0 and block 1 with byte 1.
std::string Pattern(std::size_t length) {
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 7 + i / 512) & 0xFF);
    return bytes;
}

void SetMtime(const std::string& path, std::int64_t unixTime) {
    using namespace std::chrono;
    // The file clock may count from another epoch than Unix time, so the seconds are converted and
    // not used as a raw count.
    std::filesystem::last_write_time(path, file_clock::from_sys(sys_seconds(seconds(unixTime))));
}

#if !defined(_WIN32)
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

// Both output files are overwritten by the next run, so their contents are read into the result at
// once. The paths go to the shell unquoted, so the scratch path must hold no blanks.
ToolRun RunTool(const std::string& command, const std::string& scratch) {
    const std::string out = scratch + "tool.out";
    const std::string err = scratch + "tool.err";
    const int status = std::system((command + " >" + out + " 2>" + err).c_str());
    return {status, ReadAll(out), ReadAll(err)};
}
#endif

// One 512-byte header, its fields as the bytes stand.
struct Header {
    // Normally 512 bytes. If the archive ends early the block is shorter, and Field throws once
    // its offset lies past the end.
    std::string block;
    std::string Field(std::size_t offset, std::size_t length) const { return block.substr(offset, length); }
    std::string Name() const { return Field(0, 100); }
    std::string Mode() const { return Field(100, 8); }
    std::string Uid() const { return Field(108, 8); }
    std::string Gid() const { return Field(116, 8); }
    std::string Size() const { return Field(124, 12); }
    std::string Mtime() const { return Field(136, 12); }
    std::string Checksum() const { return Field(148, 8); }
    // The single byte between the checksum field, which ends at 155, and the link name, which
    // starts at 157.
    char Typeflag() const { return block[156]; }
    std::string Linkname() const { return Field(157, 100); }
    std::string Magic() const { return Field(257, 8); }
    std::string Rest() const { return Field(265, 247); }  // uname to the end of the block
};

// A text and its zero byte, zero bytes up to the field's length.
std::string Padded(const std::string& text, std::size_t length) {
    // The text must not be longer than the field: the unsigned subtraction would wrap round and
    // the string constructor would throw.
    return text + std::string(length - text.size(), '\0');
}

// The standard tar checksum: every byte, the checksum field read as blanks.
std::string StandardChecksum(const std::string& block) {
    unsigned sum = 0;
    // The cast to unsigned char matters where char is signed, as bytes above 127 would otherwise
    // lower the sum.
    for (std::size_t i = 0; i < 512; ++i) sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
    char text[16];
    std::snprintf(text, sizeof text, "%07o", sum);
    // Seven digits and a NUL fill the eight-byte field. The largest possible sum, 504 * 255 + 8 *
    // 32 = 128776, is 373410 in octal, so it fits.
    return std::string(text) + '\0';
}

// Pads with zeros on the left but does not cut: a value with more digits comes back longer.
// Octal(513, 11) gives "00000001001".
std::string Octal(std::uint64_t value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", digits, static_cast<unsigned long long>(value));
    return text;
}

// The tests write a real archive through a fake platform, which records calls and can be told to
// fail at a chosen point. The finished file is then read back from disk, by offset for exact bytes
// and by tar tools for its meaning.
class TarFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("minitar_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        archive_ = dir_ + "out.tar";
    }

    // Reads the file afresh on each call. The tests close or destroy the writer first, so that all
    // it holds has reached the disk.
    Header HeaderAt(std::size_t offset) const { return {ReadAll(archive_).substr(offset, 512)}; }

    // GNU tar and bsdtar list and extract the archive without a word on
    // stderr; without them, the archive parses to its end.
    void ExpectTarsRead([[maybe_unused]] const std::string& into) {
#if defined(_WIN32)
        EXPECT_TRUE(test::ReadTar(archive_).has_value());
#else
        for (const std::string tool : {"tar", "bsdtar"}) {
            SCOPED_TRACE(tool);
            const ToolRun list = RunTool(tool + " -tvf " + archive_, dir_);
            EXPECT_EQ(list.status, 0);
            // Checked apart from the status, because tar can warn about an odd archive and still
            // exit with 0.
            EXPECT_EQ(list.err, "");
            // Each tool unpacks into its own folder, so one cannot hide what the other failed to
            // extract.
            const std::string target = into + tool + "/";
            std::filesystem::create_directories(target);
            const ToolRun extract = RunTool(tool + " -xpf " + archive_ + " -C " + target, dir_);
            EXPECT_EQ(extract.status, 0);
            EXPECT_EQ(extract.err, "");
        }
#endif
    }

    // Gives the entry names in archive order. On the tar path the exit status is not checked, so a
    // failed run shows as a short or empty list.
    std::vector<std::string> Listing() {
        std::vector<std::string> names;
#if defined(_WIN32)
        const auto entries = test::ReadTar(archive_);
        EXPECT_TRUE(entries.has_value());
        if (entries)
            for (const auto& entry : *entries) names.push_back(entry.name);
#else
        const ToolRun list = RunTool("tar -tf " + archive_, dir_);
        std::istringstream lines(list.out);
        for (std::string line; std::getline(lines, line);) names.push_back(line);
#endif
        return names;
    }

    FakePlatform fake_;
    // Built from fake_, so it must be declared after it: members are constructed in declaration
    // order and destroyed in reverse, which ends the scope before the fake goes away.
    ScopedPlatform scoped_{fake_};
    std::string dir_;
    std::string archive_;
};

class FileSizes : public TarFileTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(FileSizes, HeaderAndDataBlocksAreByteExact) {
    const std::size_t length = GetParam();
    const std::string source = dir_ + "data.bin";
    const std::string bytes = Pattern(length);
    WriteAll(source, bytes);
    SetMtime(source, 1234567890);
    {
        // The inner scope destroys the writer before the archive is read. No Close is called here,
        // so this also relies on the destructor to finish the file.
        TTarFile tar(archive_);
        ASSERT_TRUE(tar.AddFile(source, "lib/modules/data.o", 0, 0, "0644"));
    }
    const std::string archive = ReadAll(archive_);
    // Rounds up to whole blocks: 0 bytes need 0, 1 and 512 need 1, 513 need 2. A file of 513 bytes
    // thus makes an archive of 512 * 3 = 1536 bytes.
    const std::size_t dataBlocks = (length + 511) / 512;
    ASSERT_EQ(archive.size(), 512 * (1 + dataBlocks));  // no end-of-archive blocks

    const Header h = HeaderAt(0);
    EXPECT_EQ(h.Name(), Padded("lib/modules/data.o", 100));
    EXPECT_EQ(h.Mode(), std::string("0000644\0", 8));
    EXPECT_EQ(h.Uid(), std::string("0000000\0", 8));
    EXPECT_EQ(h.Gid(), std::string("0000000\0", 8));
    EXPECT_EQ(h.Size(), Octal(length, 11) + '\0');
    EXPECT_EQ(h.Mtime(), Padded("11145401322", 12));  // the true Unix time, no zone shift
    // Recomputed from the block just read, so it proves that the stored sum fits the other fields,
    // whose values are checked one by one.
    EXPECT_EQ(h.Checksum(), StandardChecksum(h.block));
    EXPECT_EQ(h.Typeflag(), '0');
    EXPECT_EQ(h.Linkname(), std::string(100, '\0'));
    EXPECT_EQ(h.Magic(), std::string("ustar  \0", 8));
    EXPECT_EQ(h.Rest(), std::string(247, '\0'));
    EXPECT_EQ(archive.substr(512, length), bytes);
    // The rest of the last block must be zero bytes, 511 of them for a length of 513. For a length
    // of 0 or an exact multiple of 512 both sides are empty.
    EXPECT_EQ(archive.substr(512 + length), std::string(dataBlocks * 512 - length, '\0'));

    if (length > 0) {
        ExpectTarsRead(dir_ + "x/");
#if !defined(_WIN32)
        for (const std::string tool : {"tar", "bsdtar"}) {
            const std::string extracted = dir_ + "x/" + tool + "/lib/modules/data.o";
            EXPECT_EQ(ReadAll(extracted), bytes) << tool;
            struct stat st {};
            ASSERT_EQ(::stat(extracted.c_str(), &st), 0);
            EXPECT_EQ(st.st_mtime, 1234567890) << tool;
            EXPECT_EQ(st.st_mode & 07777, 0644u) << tool;
        }
#endif
    }
}

// The lengths sit just below, on and just above the 512-byte block and the 10240-byte record,
// where rounding and buffer errors would show. 25000 needs more than two records.
INSTANTIATE_TEST_SUITE_P(Lengths, FileSizes, ::testing::Values(0, 1, 511, 512, 513, 10239, 10240, 10241, 25000),
                         [](const auto& tested) { return std::to_string(tested.param) + "_bytes"; });

TEST_F(TarFileTest, ManifestSectionsBecomeEntriesInFileOrder) {
    const std::string mods = dir_ + "app/files/modules/";
    std::filesystem::create_directories(mods);
    std::filesystem::create_directories(dir_ + "tmp");
    WriteAll(mods + "ne2k-pci.o", Pattern(3000));
    WriteAll(mods + "8390.o", Pattern(700));
    WriteAll(dir_ + "tmp/modules", "ne2k-pci\n");
    const std::string base = dir_ + "app/";
    // A program path whose first character is a backslash is taken as it stands.
    std::string tempAbsolute = dir_ + "tmp/";
    for (char& c : tempAbsolute) c = c == '/' ? '\\' : c;
    const std::string manifest = dir_ + "TamrixModules.inf";
    // One manifest mixes what the parser has to accept: CRLF, LF and lone CR line ends, keys and
    // types in any case, and blanks round values. NetCard1 gives its file name twice and the first
    // one counts. The socket section and the one without a type are skipped without failing the
    // whole. Destination and file name are joined as they stand, so "etc" and "modules" become
    // "etcmodules".
    WriteAll(
        manifest,
        "; the base manifest\r\n"
        "[libdir]\r\n destination = lib/ \r\nfilename=modules/\r\nperms=0755\r\nTYPE=Dir\r\n"
        "[NetCard1]\r\ndestination=lib/modules/\r\nFileName=ne2k-pci.o\r\nfilename=other.o\r\n"
        "source=files\\modules\\\r\nperms=0644\r\ntype= FILE \r\n"
        "[socket]\r\ndestination=dev/\r\nfilename=log\r\ntype=socket\r\n"
        "[untyped]\r\ndestination=etc/\r\nfilename=nothing\r\nsource=files\\modules\\\r\n"
        "[NetCard1Dep]\ndestination=lib/modules/\nfilename=8390.o\nsource=files\\modules\\\nperms=0644\ntype=file\n"
        "[sh]\rdestination=bin/\rfilename=sh\rsource=busybox\rperms=0777\rtype=link\r"
        "[joined]\ndestination=etc\nfilename=modules\nsource=" +
            tempAbsolute + "\nperms=0600\ntype=file\n");
    // A link has no source file to take a time from, so its entry carries the time of packing.
    // These two readings bracket it.
    const auto before = std::chrono::system_clock::now();
    {
        TTarFile tar(archive_);
        ASSERT_TRUE(tar.AddManifest(base, manifest));
    }
    const auto after = std::chrono::system_clock::now();

    EXPECT_EQ(Listing(), (std::vector<std::string>{"lib/modules/", "lib/modules/ne2k-pci.o", "lib/modules/8390.o",
                                                   "bin/sh", "etcmodules"}));
    // The uid, gid, mode and checksum fields as written.
    const Header dir = HeaderAt(0);
    EXPECT_EQ(dir.Typeflag(), '5');
    EXPECT_EQ(dir.Mode(), std::string("0000755\0", 8));
    EXPECT_EQ(dir.Size(), std::string("00000000000\0", 12));
    // The folder's time is twelve zero bytes, not octal digits as in the other entries.
    EXPECT_EQ(dir.Mtime(), std::string(12, '\0'));
    EXPECT_EQ(dir.Checksum(), StandardChecksum(dir.block));

    // Counts the blocks before the link: the folder header, then a header with 6 data blocks for
    // 3000 bytes, then a header with 2 for 700 bytes. That is 11 blocks, or offset 5632.
    const std::size_t linkAt = 512 * (1 + 1 + 6 + 1 + 2);
    const Header link = HeaderAt(linkAt);
    EXPECT_EQ(link.Name(), Padded("bin/sh", 100));
    EXPECT_EQ(link.Typeflag(), '2');
    EXPECT_EQ(link.Linkname(), Padded("busybox", 100));
    EXPECT_EQ(link.Size(), std::string("00000000000\0", 12));
    EXPECT_EQ(link.Mode(), std::string("0000777\0", 8));
    EXPECT_EQ(link.Checksum(), StandardChecksum(link.block));
    // The conversion stops at the NUL that ends the octal digits.
    const std::uint32_t mtime = std::stoul(link.Mtime(), nullptr, 8);
    // Both bounds are inclusive, as the times are whole seconds and the packing may take less than
    // one.
    EXPECT_GE(mtime, TTarFile::UnixTime(before));
    EXPECT_LE(mtime, TTarFile::UnixTime(after));

    // A link carries no data blocks, so the next header follows directly.
    EXPECT_EQ(HeaderAt(linkAt + 512).Mode(), std::string("0000600\0", 8));

    ExpectTarsRead(dir_ + "x/");
#if defined(_WIN32)
    const auto entries = test::ReadTar(archive_);
    ASSERT_TRUE(entries.has_value());
    std::map<std::string, test::TarEntry> byName;
    for (const auto& entry : *entries) byName[entry.name] = entry;
    EXPECT_EQ(byName["lib/modules/ne2k-pci.o"].data, Pattern(3000));
    EXPECT_EQ(byName["lib/modules/8390.o"].data, Pattern(700));
    EXPECT_EQ(byName["etcmodules"].data, "ne2k-pci\n");
    EXPECT_EQ(byName["bin/sh"].link, "busybox");
#else
    const std::string out = dir_ + "x/tar/";
    EXPECT_EQ(ReadAll(out + "lib/modules/ne2k-pci.o"), Pattern(3000));
    EXPECT_EQ(ReadAll(out + "lib/modules/8390.o"), Pattern(700));
    EXPECT_EQ(ReadAll(out + "etcmodules"), "ne2k-pci\n");
    // Reads the link's own text. Its target was not packed, so following it would fail.
    EXPECT_EQ(std::filesystem::read_symlink(out + "bin/sh"), "busybox");
#endif
}

TEST_F(TarFileTest, DriveLetterSourceIsUsedWithoutTheBaseFolder) {
    const std::string manifest = dir_ + "m.inf";
    WriteAll(manifest, "[a]\ndestination=lib/\nfilename=x.o\nsource=C:\\mods\\\ntype=file\n");
    TTarFile tar(archive_);
    // The lookups of the source; the manifest's own length is looked up too.
    auto sourceLookups = [this] {
        std::vector<std::string> calls;
        for (const std::string& call : fake_.CallsOf({"FileLookup"}))
            if (call.find("m.inf") == std::string::npos) calls.push_back(call);
        return calls;
    };
    // Outside the base folder and the manifest's folder: refused before any look.
    EXPECT_FALSE(tar.AddManifest(dir_, manifest));
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceOutsideFolders);
    EXPECT_EQ(sourceLookups(), std::vector<std::string>{});
    // Allowed, it is looked up as it stands (a drive letter in any case).
    EXPECT_FALSE(tar.AddManifest(dir_, manifest, {"c:\\MODS\\"}));  // no such file here
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceUnreadable);
    EXPECT_EQ(sourceLookups(), std::vector<std::string>{"FileLookup C:\\mods\\x.o"});
}

// An unknown type, a section without a type and an empty section are all passed over, and the
// manifest still succeeds. With no end-of-archive blocks written, nothing packed means a file of
// zero bytes.
TEST_F(TarFileTest, ManifestOfOnlySkippedSectionsGivesAnEmptyArchive) {
    const std::string manifest = dir_ + "m.inf";
    WriteAll(manifest, "[a]\nfilename=x\ntype=fifo\n[b]\nfilename=y\n\n[c]\n");
    {
        TTarFile tar(archive_);
        EXPECT_TRUE(tar.AddManifest(dir_, manifest));
    }
    EXPECT_EQ(ReadAll(archive_), "");
}

// A failed entry ends the manifest with False; the entries before it stay
// whole and nothing of the failed one is in the archive.
struct ManifestFailure {
    // Becomes part of the test's name, so it may hold only letters and digits.
    const char* name;
    // Whole manifest text of one section, header line included, placed between two good sections.
    const char* section;
    TTarRefusal reason;
};

class ManifestFailures : public TarFileTest, public ::testing::WithParamInterface<ManifestFailure> {};

TEST_P(ManifestFailures, StopProcessingAndLeaveNoPartialEntry) {
    WriteAll(dir_ + "first.o", Pattern(600));
    WriteAll(dir_ + "last.o", Pattern(10));
    const std::string manifest = dir_ + "m.inf";
    // The section after the bad one is valid on purpose: if processing went on, last.o would turn
    // up in the listing.
    WriteAll(manifest, std::string("[first]\ndestination=lib/\nfilename=first.o\nsource=./\ntype=file\n") +
                           GetParam().section + "[last]\ndestination=lib/\nfilename=last.o\nsource=./\ntype=file\n");
    {
        TTarFile tar(archive_);
        EXPECT_FALSE(tar.AddManifest(dir_, manifest));
        EXPECT_STREQ(RefusalText(tar.LastRefusal()), RefusalText(GetParam().reason));
    }
    // The first entry alone: one header and two blocks for its 600 bytes.
    EXPECT_EQ(ReadAll(archive_).size(), 512u * 3);
    EXPECT_EQ(Listing(), std::vector<std::string>{"lib/first.o"});
    ExpectTarsRead(dir_ + "x/");
}

// Each section breaks one rule and is otherwise sound, so the reason can be told apart. A source
// of "." counts as not given, while "./" is accepted. Perms of eight digits fail because the
// eight-byte field keeps one byte for the NUL.
INSTANTIATE_TEST_SUITE_P(
    Sections, ManifestFailures,
    ::testing::Values(
        ManifestFailure{"ShortSource", "[s]\ndestination=lib/\nfilename=last.o\nsource=.\ntype=file\n",
                        TTarRefusal::SourceNotGiven},
        ManifestFailure{"MissingSource", "[s]\ndestination=lib/\nfilename=gone.o\nsource=./\ntype=file\n",
                        TTarRefusal::SourceUnreadable},
        ManifestFailure{
            "LongName",
            "[s]\ndestination=lib/"
            "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/\n"
            "filename=last.o\nsource=./\ntype=file\n",
            TTarRefusal::NameTooLong},
        ManifestFailure{
            "LongLinkTarget",
            "[s]\ndestination=bin/\nfilename=sh\ntype=link\nsource="
            "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb\n",
            TTarRefusal::LinkTooLong},
        ManifestFailure{"LongPerms", "[s]\ndestination=lib/\nfilename=d/\nperms=00000755\ntype=dir\n",
                        TTarRefusal::BadPerms}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The constructor has already created the archive, so a manifest that cannot be read leaves it
// empty.
TEST_F(TarFileTest, MissingManifestWritesNothing) {
    TTarFile tar(archive_);
    EXPECT_FALSE(tar.AddManifest(dir_, dir_ + "none.inf"));
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::ManifestUnreadable);
    tar.Close();
    EXPECT_EQ(ReadAll(archive_), "");
}

TEST_F(TarFileTest, FieldsThatDoNotFitAreRefusedWithoutTouchingTheArchive) {
    const std::string source = dir_ + "a.o";
    WriteAll(source, "abc");
    const std::string name99(99, 'n');
    TTarFile tar(archive_);
    // The Add call is an argument and so has run before the body starts, which makes LastRefusal
    // speak of that very call.
    const auto refused = [&tar](bool added, TTarRefusal reason) {
        EXPECT_FALSE(added);
        EXPECT_STREQ(RefusalText(tar.LastRefusal()), RefusalText(reason));
    };
    // 100 characters would fill the name field and leave no room for its closing NUL, so 99 is the
    // limit. The link target follows the same rule.
    refused(tar.AddFile(source, name99 + "n", 0, 0, "0644"), TTarRefusal::NameTooLong);
    refused(tar.AddFile(source, "a.o", 0, 0, "00000644"), TTarRefusal::BadPerms);
    refused(tar.AddFile(source, "a.o", 0, 0, "rw-r--r--"), TTarRefusal::BadPerms);
    // A leading 0 makes this an octal literal, 2097152 in decimal. It is one more than 07777777,
    // the largest value that seven digits hold.
    refused(tar.AddFile(source, "a.o", 010000000, 0, "0644"), TTarRefusal::IdTooLarge);  // eight octal digits
    refused(tar.AddFile(source, "a.o", 0, 010000000, "0644"), TTarRefusal::IdTooLarge);
    refused(tar.AddLink(std::string(100, 't'), "l", 0, 0, "0777"), TTarRefusal::LinkTooLong);
    refused(tar.AddDir(name99 + "/", 0, 0, "0755"), TTarRefusal::NameTooLong);
    // A NUL byte would end the text early in its field.
    refused(tar.AddDir(std::string("lib/\0x/", 8), 0, 0, "0755"), TTarRefusal::UnsafeEntryName);
    // The explicit length carries the NUL into the string, where a plain literal would end at it.
    // In a link target it is reported with the same reason as one that is too long.
    refused(tar.AddLink(std::string("ta\0rget", 7), "l", 0, 0, "0777"), TTarRefusal::LinkTooLong);
    // The refusals above all come before the first write, so one writer can serve the whole test
    // and still make a sound archive.
    EXPECT_EQ(fake_.CallsOf({"Write"}), std::vector<std::string>{});
    // The largest values that fit still go in.
    EXPECT_TRUE(tar.AddFile(source, name99, 07777777, 07777777, "7777777"));
    EXPECT_TRUE(tar.AddLink(std::string(99, 't'), "l", 0, 0, ""));
    ASSERT_TRUE(tar.Close());
    const Header h = HeaderAt(0);
    EXPECT_EQ(h.Name(), name99 + '\0');
    EXPECT_EQ(h.Uid(), std::string("7777777\0", 8));
    EXPECT_EQ(h.Mode(), std::string("7777777\0", 8));
    // The link's header lies at 1024, after the file's header and the single block that holds its
    // three bytes.
    EXPECT_EQ(HeaderAt(1024).Mode(), std::string("0000000\0", 8));  // empty perms
    EXPECT_EQ(HeaderAt(1024).Linkname(), std::string(99, 't') + '\0');
    ExpectTarsRead(dir_ + "x/");
}

TEST_F(TarFileTest, UnreadableSourceLeavesNoTrace) {
    const std::string source = dir_ + "a.o";
    WriteAll(source, Pattern(5000));
    TTarFile tar(archive_);
    // Both sources are refused before a header is written. That is why the archive stays usable
    // and ends up holding only the folder entry.
    fake_.FailOpenRead(source, win::ERROR_ACCESS_DENIED);
    EXPECT_FALSE(tar.AddFile(source, "a.o", 0, 0, "0644"));
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceUnreadable);
    const std::string folder = dir_ + "sub";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    EXPECT_FALSE(tar.AddFile(folder, "sub", 0, 0, "0644"));  // a folder's read fails at once
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceNotRegular);
    EXPECT_EQ(fake_.CallsOf({"Write"}), std::vector<std::string>{});
    EXPECT_TRUE(tar.AddDir("d/", 0, 0, "0755"));  // the writer is still sound
    EXPECT_TRUE(tar.Close());
    EXPECT_EQ(ReadAll(archive_).size(), 512u);
}

TEST_F(TarFileTest, SourceFailingPartWaySpoilsTheArchiveButKeepsItParseable) {
    const std::string source = dir_ + "a.o";
    WriteAll(source, Pattern(30000));
    TTarFile tar(archive_);
    // By the time the read fails, the header announcing 30000 bytes can no longer be taken back.
    // The writer must still deliver the promised 59 blocks, or a reader would take whatever
    // follows for file data.
    fake_.FailFileReads(source, 12000);
    EXPECT_FALSE(tar.AddFile(source, "a.o", 0, 0, "0644"));
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceUnreadable);
    // After such a failure the writer accepts nothing more, and this valid folder is turned down
    // with the earlier reason. Close fails too, so a caller that checks only Close still learns of
    // it.
    EXPECT_FALSE(tar.AddDir("d/", 0, 0, "0755"));
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceUnreadable);  // what spoilt the archive
    EXPECT_FALSE(tar.Close());
    EXPECT_EQ(ReadAll(archive_).size(), 512u + 30208u);  // header and the promised blocks
    EXPECT_EQ(Listing(), std::vector<std::string>{"a.o"});
}

#if !defined(_WIN32)
TEST_F(TarFileTest, SourceLongerThanItsLookupSaidSpoilsTheArchive) {
    // A kernel file looks empty but reads as text, as a file that grows
    // between the look and the read does.
    TTarFile tar(archive_);
    // The header promises the zero bytes that the lookup reported, so text that does arrive has no
    // place in the entry.
    EXPECT_FALSE(tar.AddFile("/proc/self/status", "status", 0, 0, "0644"));
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceChanged);
    EXPECT_FALSE(tar.Close());
    // Closing keeps the first reason and does not put a general one in its place.
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::SourceChanged);
}
#endif

TEST_F(TarFileTest, ShortArchiveWriteFailsTheEntryAndEveryLaterOne) {
    const std::string source = dir_ + "a.o";
    WriteAll(source, Pattern(30000));
    // The limit falls inside the second 10240-byte record, so the failure comes after part of the
    // entry is already in the archive. It is set before the writer opens the file.
    fake_.CutFileWrites(archive_, 15000);
    TTarFile full(archive_);
    EXPECT_FALSE(full.AddFile(source, "a.o", 0, 0, "0644"));
    EXPECT_EQ(full.LastRefusal(), TTarRefusal::WriteFailed);
    EXPECT_FALSE(full.AddDir("d/", 0, 0, "0755"));
    EXPECT_FALSE(full.Close());
    EXPECT_EQ(full.LastRefusal(), TTarRefusal::WriteFailed);
}

TEST_F(TarFileTest, ManifestEndsFalseOnAWriteError) {
    WriteAll(dir_ + "a.o", Pattern(100));
    const std::string manifest = dir_ + "m.inf";
    WriteAll(manifest, "[a]\nfilename=d/\ntype=dir\n[b]\nfilename=a.o\nsource=./\ntype=file\n");
    // Room for exactly one header: the folder entry fits and the file entry after it fails.
    // Neither section gives a destination, so the file name alone forms the entry name.
    fake_.CutFileWrites(archive_, 512);
    TTarFile tar(archive_);
    EXPECT_FALSE(tar.AddManifest(dir_, manifest));
}

TEST_F(TarFileTest, CloseReportsDataThatNeverArrived) {
    fake_.FailFileClose(archive_);
    TTarFile tar(archive_);
    // A true result here does not yet mean that the entry is stored. The error surfaces on
    // closing, so callers must check Close as well.
    EXPECT_TRUE(tar.AddDir("d/", 0, 0, "0755"));
    EXPECT_FALSE(tar.Close());
    EXPECT_EQ(tar.LastRefusal(), TTarRefusal::WriteFailed);
}

TEST_F(TarFileTest, ArchiveThatCannotBeCreatedRaisesNamingTheFile) {
    fake_.FailCreateNew(archive_, win::ERROR_ACCESS_DENIED);
    try {
        TTarFile tar(archive_);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        // The whole message is fixed, path and error number included. ERROR_ACCESS_DENIED is 5.
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + archive_ + "\" (5)");
    }
}

TEST_F(TarFileTest, ArchiveIsCreatedAnewAndStreamedInWholeRecords) {
    // The old file is shorter than the new archive, so bytes kept in front of the new ones would
    // show in the final size.
    WriteAll(archive_, std::string(5000, 'x'));
    WriteAll(dir_ + "big.o", Pattern(25000));
    {
        TTarFile tar(archive_);
        ASSERT_TRUE(tar.AddFile(dir_ + "big.o", "big.o", 0, 0, "0644"));
    }
    // Header and data go out in 10240-byte records; only the entry's last is shorter.
    EXPECT_EQ(fake_.CallsOf({"Write"}),
              (std::vector<std::string>{"Write " + archive_ + " 10240", "Write " + archive_ + " 10240",
                                        "Write " + archive_ + " 5120"}));
    // 25000 bytes round up to 49 blocks, or 25088. With the header that is 25600, the sum of the
    // three writes.
    EXPECT_EQ(ReadAll(archive_).size(), 512u + 25088u);  // the old contents are gone
}

}  // namespace
}  // namespace tamrix
