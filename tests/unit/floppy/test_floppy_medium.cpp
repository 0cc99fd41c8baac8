// SPDX-License-Identifier: GPL-3.0-or-later
// The image writer against real Linux targets that really fail: a loop
// device whose backing file lies on a small tmpfs that is full, so the
// writes are taken into the cache and fail only on their way to the medium,
// and a target whose reads come back changed (a preloaded shim). Each test
// mounts, attaches and removes only what it made itself, also on failure.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "files.h"
#include "floppy/floppyio.h"
#include "paths.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

constexpr std::size_t kFloppyBytes = 1474560;

std::pair<int, std::string> Shell(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// A tmpfs of its own at `folder`, unmounted when the guard goes.
class TmpfsMount {
public:
    TmpfsMount(const std::string& folder, const std::string& size) : folder_(folder) {
        fs::create_directories(folder);
        mounted_ = ::mount("tamrix-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           ("size=" + size + ",mode=0700").c_str()) == 0;
        error_ = mounted_ ? "" : std::strerror(errno);
    }
    ~TmpfsMount() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;
    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }

private:
    std::string folder_;
    bool mounted_ = false;
    std::string error_;
};

// A loop device attached to `file`, detached when the guard goes.
class LoopDevice {
public:
    explicit LoopDevice(const std::string& file) {
        auto [status, output] = Shell("losetup --find --show " + file);
        while (!output.empty() && (output.back() == '\n' || output.back() == ' ')) output.pop_back();
        if (status == 0 && output.rfind("/dev/loop", 0) == 0) device_ = output;
        error_ = output;
        // A device keeps the read-only flag an earlier user left on it; this one is writable.
        if (!device_.empty() && Shell("blockdev --setrw " + device_).first != 0) error_ = "blockdev --setrw failed";
    }
    ~LoopDevice() {
        if (!device_.empty()) Shell("losetup -d " + device_);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;
    const std::string& Device() const { return device_; }
    const std::string& Error() const { return error_; }

private:
    std::string device_;
    std::string error_;
};

// What the writer reported, run as a process of its own with drive A: at
// `target` and the environment given.
std::map<std::string, std::string> RunWriter(const std::string& image, const std::string& target,
                                             const std::string& environment = "") {
    const std::string line = "TAMRIX_DRIVE_A=" + target + " " + environment + " " TAMRIX_FLOPPYWRITE " " + image;
    std::map<std::string, std::string> report;
    const std::string output = Shell(line).second;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string entry = output.substr(start, end - start);
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) report[entry.substr(0, equals)] = entry.substr(equals + 1);
        start = end + 1;
    }
    return report;
}

class MediumTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::MakeScratchDir(std::string("medium_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        image_ = dir_ + "tamrix.img";
        std::string bytes(kFloppyBytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 512);
        WriteAll(image_, bytes);
    }
    std::string dir_;
    std::string image_;
};

TEST_F(MediumTest, LoopDeviceOnAFullTmpfsFailsTheWriteAndNeverReportsSuccess) {
    {
        TmpfsMount tmpfs(dir_ + "full", "1m");
        ASSERT_TRUE(tmpfs.Mounted()) << tmpfs.Error();
        // Fill it, then place a sparse floppy on it: the file takes no
        // space until written, and no write can find any.
        {
            const std::string filler = dir_ + "full/filler";
            const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            const std::string block(65536, 'f');
            while (::write(fd, block.data(), block.size()) > 0) {}
            ::close(fd);
        }
        const std::string backing = dir_ + "full/floppy.img";
        {
            const int fd = ::open(backing.c_str(), O_WRONLY | O_CREAT, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, kFloppyBytes), 0);
            ::close(fd);
        }
        LoopDevice loop(backing);
        ASSERT_FALSE(loop.Device().empty()) << loop.Error();

        auto report = RunWriter(image_, loop.Device());
        EXPECT_EQ(report["result"], "0");
        EXPECT_EQ(report["written"], "0");
        EXPECT_EQ(report["verified"], "0");
        EXPECT_NE(report["reason"].find("(1117)"), std::string::npos) << report["reason"];
        // The medium is no better than the writer said: nothing of the image reached it whole.
        EXPECT_FALSE(ReadAll(backing) == ReadAll(image_));
    }
}

TEST_F(MediumTest, LoopDeviceThatTakesTheImageVerifiesFromTheMedium) {
    const std::string backing = dir_ + "floppy.img";
    WriteAll(backing, std::string(kFloppyBytes, '\xF6'));
    LoopDevice loop(backing);
    ASSERT_FALSE(loop.Device().empty()) << loop.Error();
    auto report = RunWriter(image_, loop.Device());
    EXPECT_EQ(report["result"], "1") << report["reason"];
    EXPECT_EQ(report["verified"], "1");
    EXPECT_TRUE(ReadAll(backing) == ReadAll(image_));
}

TEST_F(MediumTest, LoopDeviceSmallerThanTheImageIsRefusedBeforeWriting) {
    const std::string backing = dir_ + "floppy720.img";
    const std::string before(737280, '\xF6');
    WriteAll(backing, before);
    LoopDevice loop(backing);
    ASSERT_FALSE(loop.Device().empty()) << loop.Error();
    auto report = RunWriter(image_, loop.Device());
    EXPECT_EQ(report["result"], "0");
    EXPECT_EQ(report["written"], "0");
    EXPECT_EQ(report["reason"], "the image holds 1474560 bytes, the disk only 737280");
    EXPECT_TRUE(ReadAll(backing) == before);
}

TEST_F(MediumTest, ReadBackThatDiffersNamesItsSectorOnAFileAndOnALoopDevice) {
    const std::string file = dir_ + "floppy.img";
    WriteAll(file, std::string(kFloppyBytes, '\0'));
    const std::string backing = dir_ + "loop-backing.img";
    WriteAll(backing, std::string(kFloppyBytes, '\0'));
    LoopDevice loop(backing);
    ASSERT_FALSE(loop.Device().empty()) << loop.Error();
    // A sanitized writer checks that its runtime loads first; the shim comes before it.
    const std::string shim = "LD_PRELOAD=" TAMRIX_READBACK_SHIM " ASAN_OPTIONS=verify_asan_link_order=0";
    for (const std::string& target : {file, loop.Device()}) {
        for (std::uint64_t flip : {0ull, 777ull * 512 + 3, kFloppyBytes - 1ull}) {
            SCOPED_TRACE(target + " byte " + std::to_string(flip));
            auto report = RunWriter(
                image_, target, shim + " TAMRIX_SHIM_TARGET=" + target + " TAMRIX_SHIM_FLIP=" + std::to_string(flip));
            EXPECT_EQ(report["result"], "0");
            EXPECT_EQ(report["written"], "1");
            EXPECT_EQ(report["verified"], "0");
            EXPECT_EQ(report["sector"], std::to_string(flip / 512 + 1)) << report["reason"];
        }
    }
    // A sector that cannot be read is found within its chunk, read sector by
    // sector. A device is read by its 512-byte sectors; a file by its file
    // system's 4 KiB blocks, so there the first sector of the block is named.
    const struct {
        std::string target;
        std::uint64_t badSector;
        std::string named;
    } unreadable[] = {{loop.Device(), 1001, "1002"}, {loop.Device(), 2879, "2880"}, {file, 1003, "1001"}};
    for (const auto& c : unreadable) {
        SCOPED_TRACE(c.target + " sector " + std::to_string(c.badSector));
        auto report = RunWriter(
            image_, c.target,
            shim + " TAMRIX_SHIM_TARGET=" + c.target + " TAMRIX_SHIM_FAIL=" + std::to_string(c.badSector * 512 + 100));
        EXPECT_EQ(report["result"], "0");
        EXPECT_EQ(report["written"], "1");
        EXPECT_EQ(report["sector"], c.named) << report["reason"];
        EXPECT_EQ(report["reason"], "sector " + c.named + " of the disk could not be read back (1117)");
    }
    // Without the shim the same targets verify: the differences were the shim's.
    EXPECT_EQ(RunWriter(image_, file)["result"], "1");
}

}  // namespace
}  // namespace tamrix
