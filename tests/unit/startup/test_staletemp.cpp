// SPDX-License-Identifier: GPL-3.0-or-later
// What a killed build leaves in TEMP: the compressor's unfinished file is
// known by the name gzip really gives it, and only our own files go.
#include "startup/staletemp.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <thread>

#include "fake_platform.h"
#include "files.h"
#include "gzmain.h"
#include "paths.h"
#include "pipeline/buildpipeline.h"

// Last: its macros would rewrite the platform's names.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// A source that holds gzmain until the test feeds it: a FIFO on POSIX, a
// named pipe on Windows (which has no FIFOs in its file system).
class HeldSource {
public:
    explicit HeldSource([[maybe_unused]] const std::string& dir) {
#if defined(_WIN32)
        path_ = "\\\\.\\pipe\\tamrix-stale-" + std::to_string(::GetCurrentProcessId());
        pipe_ = ::CreateNamedPipeA(path_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                   nullptr);
#else
        path_ = dir + "modules.tar";
        if (::mkfifo(path_.c_str(), 0600) != 0) path_.clear();
#endif
    }
    bool Made() const {
#if defined(_WIN32)
        return pipe_ != INVALID_HANDLE_VALUE;
#else
        return !path_.empty();
#endif
    }
    const std::string& Path() const { return path_; }
    // Waits for the reader to open it.
    bool Open() {
#if defined(_WIN32)
        return ::ConnectNamedPipe(pipe_, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED;
#else
        writer_ = ::open(path_.c_str(), O_WRONLY);
        return writer_ >= 0;
#endif
    }
    // Feeds the bytes and ends the source.
    bool Feed(const std::string& bytes) {
#if defined(_WIN32)
        DWORD put = 0;
        const bool ok =
            ::WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) && put == bytes.size();
        ::FlushFileBuffers(pipe_);
        ::CloseHandle(pipe_);
        pipe_ = INVALID_HANDLE_VALUE;
#else
        const bool ok = ::write(writer_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        ::close(writer_);
        writer_ = -1;
#endif
        return ok;
    }
    ~HeldSource() {
#if defined(_WIN32)
        if (pipe_ != INVALID_HANDLE_VALUE) ::CloseHandle(pipe_);
#else
        if (writer_ >= 0) ::close(writer_);
#endif
    }

private:
    std::string path_;
#if defined(_WIN32)
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
#else
    int writer_ = -1;
#endif
};

TEST(StaleTempFiles, TheNameRuleTakesOnlyTheCompressorsOwnPattern) {
    for (const char* name : {"modules.tgz.tmp00000000", "modules.tgz.tmpa1b2c3d4", "modules.tgz.tmpzzzzzzzz"})
        EXPECT_TRUE(IsCompressorLeftover(name)) << name;
    for (const char* name :
         {"modules.tgz", "modules.tgz.tmp", "modules.tgz.tmp1234567", "modules.tgz.tmp123456789",
          "modules.tgz.tmpABCDEFGH", "modules.tgz.tmp1234-678", "tamrix.cfg.tmp12345678", "xmodules.tgz.tmp12345678"})
        EXPECT_FALSE(IsCompressorLeftover(name)) << name;
}

// gzip's unfinished output, caught while it waits for its source, which the
// test feeds only after looking at the folder.
TEST(StaleTempFiles, TheRuleKnowsTheNameGzipReallyGivesItsUnfinishedFile) {
    const std::string dir = MakeScratchDir("stale_gzip");
    HeldSource source(dir);
    ASSERT_TRUE(source.Made());
    const std::string destination = dir + kArchiveFile;
    int status = -1;
    std::thread compressor([&] { status = gzmain(source.Path().c_str(), destination.c_str()); });
    if (!source.Open()) {
        compressor.join();
        FAIL() << "the compressor never opened its source";
    }

    std::string seen;
    for (int i = 0; i < 500 && seen.empty(); ++i) {
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().filename().string().rfind(std::string(kArchiveFile) + ".", 0) == 0)
                seen = entry.path().filename().string();
        if (seen.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool fed = source.Feed("data");
    compressor.join();
    EXPECT_TRUE(fed);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(IsCompressorLeftover(seen)) << seen;
}

TEST(StaleTempFiles, RemovalTakesOurLeftoversAndLeavesEverythingElse) {
    const std::string dir = MakeScratchDir("stale_removal");
    // No two names differ only in case: on Windows they would be one file.
    for (const char* name : {"modules.tar", "modules.tgz.tmp12345678", "modules.tgz.tmpabcdefgh", "modules.tgz",
                             "modules.tgz.tmpABCDEFGX", "other.tmp12345678"})
        WriteAll(dir + name, "x");
    fs::create_directory(dir + "modules.tgz.tmpfolder00");
    FakePlatform platform;
    ScopedPlatform scope(platform);

    RemoveStaleTempFiles(ProgramPath(dir));

    for (const char* name : {"modules.tar", "modules.tgz.tmp12345678", "modules.tgz.tmpabcdefgh"})
        EXPECT_FALSE(fs::exists(dir + name)) << name;
    for (const char* name : {"modules.tgz", "modules.tgz.tmpABCDEFGX", "other.tmp12345678", "modules.tgz.tmpfolder00"})
        EXPECT_TRUE(fs::exists(dir + name)) << name;
}

}  // namespace
}  // namespace tamrix::test
