// SPDX-License-Identifier: GPL-3.0-or-later
// Writing text files through the platform: LF endings, whole replacement,
// and no cut-off file left behind when the disk fills up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files.h"
#include "paths.h"
#include "platform/platform.h"
#include "text/savelist.h"

namespace tamrix {
namespace {

using test::ReadAll;

// The real platform, with files whose writes stop after `room` bytes or
// whose close fails.
class FullDiskPlatform final : public Platform {
public:
    // Both settings are copied into a file when it is created, so a test must set them before it
    // calls SaveLines. The defaults limit nothing.
    std::size_t room = SIZE_MAX;
    bool closeFails = false;

    std::optional<std::string> TempFolder() override { return real().TempFolder(); }
    std::string ExecutablePath() override { return real().ExecutablePath(); }
    std::string NativePath(const std::string& path) override { return real().NativePath(path); }
    bool FileExists(const std::string& path) override { return real().FileExists(path); }
    std::optional<FileInfo> FileLookup(const std::string& path) override { return real().FileLookup(path); }
    std::unique_ptr<PlatformFile> OpenRead(const std::string& path) override { return real().OpenRead(path); }
    std::unique_ptr<PlatformFile> CreateNew(const std::string& path) override {
        auto file = real().CreateNew(path);
        if (!file) return nullptr;
        return std::make_unique<LimitedFile>(std::move(file), room, closeFails);
    }
    bool DeleteFile(const std::string& path) override { return real().DeleteFile(path); }
    void Sleep(std::uint32_t) override {}
    bool GetVersionExA(OSVersionInfoA& info) override { return real().GetVersionExA(info); }
    RawHandle CreateFileA(const std::string&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {
        return INVALID_HANDLE_VALUE;
    }
    bool DeviceIoControl(RawHandle, std::uint32_t, void*, std::uint32_t, void*, std::uint32_t,
                         std::uint32_t*) override {
        return false;
    }
    bool WriteFile(RawHandle, const void*, std::uint32_t, std::uint32_t*) override { return false; }
    bool ReadFile(RawHandle, void*, std::uint32_t, std::uint32_t*) override { return false; }
    bool SetFilePointer(RawHandle, std::uint64_t) override { return false; }
    bool FlushFileBuffers(RawHandle) override { return false; }
    bool CloseHandle(RawHandle) override { return false; }
    std::uint32_t GetLastError() override { return real().GetLastError(); }

private:
    class LimitedFile final : public PlatformFile {
    public:
        LimitedFile(std::unique_ptr<PlatformFile> file, std::size_t room, bool closeFails)
            : file_(std::move(file)), room_(room), closeFails_(closeFails) {}
        std::int64_t Read(void* buffer, std::size_t count) override { return file_->Read(buffer, count); }
        // Passes on only what still fits and returns the real count, which is how a full disk
        // shows itself: with room 5, a 10-byte write returns 5, and later ones write nothing.
        std::int64_t Write(const void* data, std::size_t count) override {
            const std::size_t n = std::min(count, room_);
            room_ -= n;
            return file_->Write(data, n);
        }
        // The real file is closed first even when a failure is to be reported, so the handle is
        // released and only the answer changes.
        bool Close() override { return file_->Close() && !closeFails_; }

    private:
        std::unique_ptr<PlatformFile> file_;
        std::size_t room_;
        bool closeFails_;
    };
    static Platform& real() { return SystemPlatform(); }
};

TEST(SaveLines, EveryLineEndsInOneLfAndAnOldFileIsReplacedWhole) {
    const std::string dir = test::MakeScratchDir("savelist_lines");
    const std::string path = dir + "tamrix.cfg";
    // The unnamed stream is closed at the end of this statement, so the old content is on disk
    // before SaveLines runs.
    std::ofstream(path) << "OLD CONTENT THAT IS LONGER THAN THE NEW ONE\r\n";

    ASSERT_TRUE(SaveLines(path, {"A=1", "", "B=\xe9 x"}));
    EXPECT_EQ(ReadAll(path), "A=1\n\nB=\xe9 x\n");
    // The old file came from an ordinary stream; the mode checked here is the one SaveLines must
    // leave.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all, test::kPrivateFilePerms);

    // An empty list still makes a file, of zero bytes.
    ASSERT_TRUE(SaveLines(path, {}));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(SaveLines, PlantedLinkIsReplacedAndItsTargetLeftAlone) {
    const std::string dir = test::MakeScratchDir("savelist_link");
    const std::string victim = dir + "victim";
    std::ofstream(victim) << "keep";
    // The link stands where the file is to be written. Writing through it would change the victim,
    // so "keep" must survive and the name must end up as a file of its own.
    test::PlantLink(victim, dir + "modules");

    ASSERT_TRUE(SaveLines(dir + "modules", {"x"}));
    EXPECT_EQ(ReadAll(victim), "keep");
    EXPECT_FALSE(test::StillLinked(victim, dir + "modules"));
    EXPECT_EQ(ReadAll(dir + "modules"), "x\n");
}

// The program names the file in its own path form; the message shows the system's.
TEST(SaveLines, FileThatCannotBeCreatedFailsWithItsReason) {
    // The folder is never made, so creating the file has to fail.
    const std::string native = test::MakeScratchDir("savelist_missing") + "no-such-folder/tamrix.cfg";
    const std::string path = test::ProgramPath(native);
    std::uint32_t error = 0;
    EXPECT_FALSE(SaveLines(path, {"A=1"}, error));
    // Either code is a fair answer to a missing folder, so the test takes both.
    EXPECT_TRUE(error == win::ERROR_PATH_NOT_FOUND || error == win::ERROR_FILE_NOT_FOUND) << error;
    const std::string text = SaveErrorText(path, error);
#ifdef _WIN32
    const std::string shown = path;
#else
    const std::string shown = native;
#endif
    EXPECT_NE(text.find("\"" + shown + "\""), std::string::npos) << text;
    // Both accepted codes, 2 and 3, have one digit, so the closing "(3)" is exactly three
    // characters.
    EXPECT_EQ(text.substr(text.size() - 3), "(" + std::to_string(error) + ")");
}

TEST(SaveLines, ShortWriteOrFailedCloseFailsAndLeavesNoFile) {
    const std::string dir = test::MakeScratchDir("savelist_full");
    FullDiskPlatform platform;
    // Declared after the platform, so it is destroyed before the object it refers to.
    ScopedPlatform scoped(platform);
    struct Case {
        std::size_t room;
        bool closeFails;
        std::uint32_t error;
    };
    // The two lines come to 22 bytes with their line ends. Room 0 stops the first byte, room 5
    // cuts the first line, and the last case writes everything but fails on closing.
    for (const Case c :
         {Case{0, false, win::ERROR_DISK_FULL}, Case{5, false, win::ERROR_DISK_FULL}, Case{SIZE_MAX, true, 0}}) {
        platform.room = c.room;
        platform.closeFails = c.closeFails;
        std::uint32_t error = 0;
        EXPECT_FALSE(SaveLines(dir + "modules", {"af_packet", "ne io=0x300"}, error)) << c.room;
        // A zero in the table means that no particular code is expected; the check below still
        // wants some error.
        if (c.error != 0) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_NE(error, 0u);
        EXPECT_FALSE(std::filesystem::exists(dir + "modules")) << c.room;
    }
}

}  // namespace
}  // namespace tamrix
