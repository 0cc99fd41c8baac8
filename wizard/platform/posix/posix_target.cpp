#include "platform/posix/posix_target.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/posix/posix_platform.h"

namespace tamrix::posix {
namespace {

// Kernel text files (mountinfo, sysfs) read with plain calls: the check runs
// before every write and copy, and needs no stream machinery.
std::string ReadText(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// mountinfo writes blanks, tabs, newlines and backslashes in names as \ooo.
std::string Unescape(std::string_view field) {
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

// The blank-separated fields of one mountinfo line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start < line.size()) {
        while (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
        std::size_t end = start;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end;
    }
    return fields;
}

template <typename Visit>
void ForEachMountLine(const std::string& mountinfo, Visit visit) {
    const std::string_view table(mountinfo);
    std::size_t start = 0;
    while (start < table.size()) {
        std::size_t end = table.find('\n', start);
        if (end == std::string_view::npos) end = table.size();
        const auto fields = Fields(table.substr(start, end - start));
        if (fields.size() >= 3) visit(fields);
        start = end + 1;
    }
}

// The file behind a loop device or a partition of one ("" when the device
// is no loop device).
std::string BackingFileOf(const std::string& deviceNumber) {
    const std::string device = "/sys/dev/block/" + deviceNumber;
    std::string backing = ReadText(device + "/loop/backing_file");
    if (backing.empty()) backing = ReadText(device + "/../loop/backing_file");
    return Trimmed(backing);
}

// The path of the open file itself, so the name checked is the file written.
std::string CanonicalPath(int fd, const std::string& path) {
    char buffer[PATH_MAX + 1];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, PATH_MAX);
    if (n > 0 && buffer[0] == '/') return std::string(buffer, static_cast<std::size_t>(n));
    if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
    return {};
}

}  // namespace

bool MountTableNames(const std::string& mountinfo, bool blockDevice, dev_t device,
                     const std::string& canonicalPath, const std::string& loopDevicesOfPath) {
    const std::string number = DeviceNumber(device);
    const std::string loops = " " + loopDevicesOfPath + " ";
    bool named = false;
    ForEachMountLine(mountinfo, [&](const std::vector<std::string_view>& parts) {
        if (named) return;
        std::string source;
        for (std::size_t i = 0; i + 2 < parts.size(); ++i)
            if (parts[i] == "-") source = Unescape(parts[i + 2]);
        const std::string mounted(parts[2]);
        if ((blockDevice && mounted == number) || (!canonicalPath.empty() && source == canonicalPath) ||
            (!blockDevice && loops.find(" " + mounted + " ") != std::string::npos)) {
            named = true;
        }
    });
    return named;
}

std::vector<std::string> MountedLoopCandidates(const std::string& mountinfo) {
    std::vector<std::string> candidates;
    ForEachMountLine(mountinfo, [&](const std::vector<std::string_view>& parts) {
        // Loop devices have their own major; partitions of one and loop
        // devices past its minors take the extended one.
        const std::string_view number = parts[2];
        const std::string_view majorText = number.substr(0, number.find(':'));
        if (majorText == std::to_string(LOOP_MAJOR) || majorText == std::to_string(BLOCK_EXT_MAJOR))
            candidates.emplace_back(number);
    });
    return candidates;
}

bool IsMounted(int fd, const std::string& path, bool blockDevice, dev_t device) {
    const std::string mountinfo = ReadText("/proc/self/mountinfo");
    const std::string canonical = CanonicalPath(fd, path);
    // A file can only be mounted through a loop device that is itself
    // mounted, so only those few are asked for their backing file.
    std::string loops;
    if (!blockDevice && !canonical.empty()) {
        for (const std::string& candidate : MountedLoopCandidates(mountinfo))
            if (BackingFileOf(candidate) == canonical) loops += candidate + " ";
    }
    return MountTableNames(mountinfo, blockDevice, device, canonical, loops);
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
    if (IsMounted(fd, path, block, block ? st.st_rdev : st.st_dev)) return win::ERROR_SHARING_VIOLATION;
    return 0;
}

}  // namespace tamrix::posix
