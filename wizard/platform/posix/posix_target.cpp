#include "platform/posix/posix_target.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/posix/posix_platform.h"

namespace tamrix::posix {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// mountinfo writes blanks, tabs, newlines and backslashes in names as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::string DeviceNumber(dev_t device) {
    return std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

// "7:0 7:3" for the loop devices whose backing file is `canonicalPath`.
std::string LoopDevicesOf(const std::string& canonicalPath) {
    std::string numbers;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/block", error)) {
        const std::string base = entry.path().string();
        if (entry.path().filename().string().rfind("loop", 0) != 0) continue;
        if (Trimmed(ReadText(base + "/loop/backing_file")) == canonicalPath)
            numbers += Trimmed(ReadText(base + "/dev")) + " ";
    }
    return numbers;
}

}  // namespace

bool MountTableNames(const std::string& mountinfo, bool blockDevice, dev_t device,
                     const std::string& canonicalPath, const std::string& loopDevicesOfPath) {
    std::istringstream lines(mountinfo);
    std::string line;
    const std::string number = DeviceNumber(device);
    const std::string loops = " " + loopDevicesOfPath + " ";
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> parts{std::istream_iterator<std::string>(fields), {}};
        if (parts.size() < 3) continue;
        std::string source;
        for (std::size_t i = 0; i + 2 < parts.size(); ++i)
            if (parts[i] == "-") source = Unescape(parts[i + 2]);
        if (blockDevice && parts[2] == number) return true;
        if (!canonicalPath.empty() && source == canonicalPath) return true;
        if (!blockDevice && loops.find(" " + parts[2] + " ") != std::string::npos) return true;
    }
    return false;
}

bool IsMounted(const std::string& path, bool blockDevice, dev_t device) {
    std::error_code error;
    const std::string canonical = std::filesystem::canonical(path, error).string();
    const std::string loops = blockDevice || canonical.empty() ? std::string() : LoopDevicesOf(canonical);
    return MountTableNames(ReadText("/proc/self/mountinfo"), blockDevice, device, canonical, loops);
}

std::optional<std::uint64_t> TargetSize(int fd, bool blockDevice) {
    if (blockDevice) {
        std::uint64_t size = 0;
        if (::ioctl(fd, BLKGETSIZE64, &size) != 0) return std::nullopt;
        return size;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint32_t TargetRefusal(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return WindowsErrorFromErrno(errno);
    const bool block = S_ISBLK(st.st_mode);
    // A size beyond any floppy means the name points at some other disk.
    auto size = TargetSize(fd, block);
    if (!size) return WindowsErrorFromErrno(errno);
    if (*size > static_cast<std::uint64_t>(kLargestFloppyTarget)) return win::ERROR_FILE_TOO_LARGE;
    if (IsMounted(path, block, block ? st.st_rdev : st.st_dev)) return win::ERROR_SHARING_VIOLATION;
    return 0;
}

}  // namespace tamrix::posix
