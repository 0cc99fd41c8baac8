// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_volume.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_platform.h"

namespace tamrix::posix {
namespace {

// The target reaches the tool as its descriptor 3 and the configuration as 4
// (kFirstPassedFd follows them).
// Ours is read last, so its drive "a:" replaces any of the system's or the user's.
const std::string kConfiguration = "mtools_skip_check=1\ndrive a: file=\"/dev/fd/3\"\n";
const std::vector<std::string> kToolEnvironment = {"MTOOLS_SKIP_CHECK=1", "MTOOLSRC=/dev/fd/4"};

// The configuration in an anonymous memory file: nothing on disk that could
// be swapped or left behind.
int ConfigurationFile() {
    const int fd = ::memfd_create("tamrix-mtoolsrc", MFD_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t done = 0;
    while (done < kConfiguration.size()) {
        const ssize_t n = ::write(fd, kConfiguration.data() + done, kConfiguration.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return fd;
}

}  // namespace

std::string VolumePath(const std::string& floppyPath) {
    std::string path = std::string(kVolumeDrive) + "/" + floppyPath.substr(3);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::unique_ptr<CheckedVolume> CheckedVolume::Open(Access access, std::uint32_t& error) {
    const std::string target = DriveATarget();
    const int mode = access == Access::Read ? O_RDONLY : O_RDWR;
    const int fd = OpenTarget(target, mode | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? win::ERROR_NOT_READY : WindowsErrorFromErrno(errno);
        return nullptr;
    }
    std::unique_ptr<CheckedVolume> volume(new CheckedVolume);
    volume->fd_ = fd;
    error = volume->claim_.Take(volume->fd_, access == Access::Read ? TargetUse::VolumeRead : TargetUse::VolumeWrite);
    if (error != 0) return nullptr;
    return volume;
}

CheckedVolume::~CheckedVolume() {
    if (fd_ >= 0) ::close(fd_);
}

ToolResult CheckedVolume::Run(const std::vector<std::string>& argv, const std::vector<int>& alsoPassed) const {
    const int configuration = ConfigurationFile();
    if (configuration < 0) {
        ToolResult failed;
        failed.error = errno;
        return failed;
    }
    std::vector<int> passed{fd_, configuration};
    passed.insert(passed.end(), alsoPassed.begin(), alsoPassed.end());
    ToolResult result = RunTool(argv, kToolEnvironment, passed);
    ::close(configuration);
    return result;
}

std::uint32_t CheckedVolume::Flush() const {
    // The tool wrote through its own descriptor of the same file; a write it
    // could not bring to the disk shows up here.
    if (::fsync(fd_) != 0) return claim_.FaultOf(errno);
    return 0;
}

std::uint32_t CheckedVolume::DriveFault() const {
    // A tool tells only that it could not read or write; the drive tells why.
    const std::uint32_t fault = claim_.FaultOf(EIO);
    return fault == win::ERROR_IO_DEVICE ? 0 : fault;
}

}  // namespace tamrix::posix
