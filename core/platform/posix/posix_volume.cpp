// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_volume.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>

#include "platform/posix/posix_medium.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_volumelayout.h"

namespace tamrix::posix {
namespace {

// The volume reaches the tool as its descriptor 3 and the configuration as 4
// (kFirstPassedFd follows them).
// Ours is read last, so its drive "a:" replaces any of the system's or the user's.
const std::string kConfiguration = "mtools_skip_check=1\ndrive a: file=\"/dev/fd/3\"\n";
const std::vector<std::string> kToolEnvironment = {"MTOOLS_SKIP_CHECK=1", "MTOOLSRC=/dev/fd/4"};

// What the reads go by: a sector is the least a disk reads.
constexpr std::size_t kSector = 512;

bool WriteAllAt(int fd, const char* data, std::size_t count, off_t at) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pwrite(fd, data + done, count - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool ReadAllAt(int fd, std::string& into, std::size_t from, std::size_t count) {
    into.resize(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd, into.data() + done, count - done, static_cast<off_t>(from + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    into.resize(done);
    return true;
}

// An anonymous memory file holding `contents`: nothing on disk that could
// be swapped or left behind; -1 with errno set when it cannot be made.
int MemoryFile(const char* name, const std::string& contents) {
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!WriteAllAt(fd, contents.data(), contents.size(), 0)) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    return fd;
}

// Unbuffered I/O on the target's descriptor while it lives: the device's
// own sectors, past the cache and without a read-ahead of what was just
// written. (A second open of the target would break our own lease on a file.)
class DirectMode {
public:
    explicit DirectMode(int fd) : fd_(fd), flags_(::fcntl(fd, F_GETFL)) {
        on_ = flags_ >= 0 && ((flags_ & O_DIRECT) != 0 || ::fcntl(fd_, F_SETFL, flags_ | O_DIRECT) == 0);
    }
    ~DirectMode() { Off(); }
    // Back to I/O through the cache, as before.
    void Off() {
        if (on_ && (flags_ & O_DIRECT) == 0) ::fcntl(fd_, F_SETFL, flags_);
        on_ = false;
    }
    DirectMode(const DirectMode&) = delete;
    DirectMode& operator=(const DirectMode&) = delete;
    // False where the target takes no unbuffered I/O.
    bool On() const { return on_; }

private:
    int fd_;
    int flags_;
    bool on_ = false;
};

// What unbuffered I/O on the target must be aligned to: a device's sector,
// a file's block.
std::size_t DirectAlignment(int fd) {
    struct stat st {};
    int sector = 0;
    if (::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && ::ioctl(fd, BLKSSZGET, &sector) == 0 && sector >= 512 &&
        sector <= 4096)
        return static_cast<std::size_t>(sector);
    return 4096;
}

// Memory aligned for unbuffered I/O.
struct DirectBuffer {
    explicit DirectBuffer(std::size_t size) : data(static_cast<char*>(::operator new(size, std::align_val_t(4096)))) {}
    ~DirectBuffer() { ::operator delete(data, std::align_val_t(4096)); }
    DirectBuffer(const DirectBuffer&) = delete;
    DirectBuffer& operator=(const DirectBuffer&) = delete;
    char* data;
};

// Reads [at, at + length) unbuffered into `into` (resized to what came).
bool DirectRead(int direct, std::string& into, std::size_t at, std::size_t length) {
    DirectBuffer buffer(length);
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(direct, buffer.data + done, length - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    into.assign(buffer.data, done);
    return true;
}

// [at, at + length) widened to whole blocks of `align`, within `size`.
std::pair<std::size_t, std::size_t> Widened(std::size_t at, std::size_t length, std::size_t align, std::size_t size) {
    const std::size_t from = at / align * align;
    const std::size_t to = std::min(size, (at + length + align - 1) / align * align);
    return {from, to - from};
}

}  // namespace

std::string VolumePath(const std::string& floppyPath) {
    std::string path = std::string(kVolumeDrive) + "/" + floppyPath.substr(3);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

std::unique_ptr<CheckedVolume> CheckedVolume::Open(const std::string& target, std::uint32_t& error) {
    const int fd = OpenTargetByName(target, O_RDONLY);
    if (fd < 0) {
        error = errno == ENOENT ? win::ERROR_NOT_READY : WindowsErrorFromErrno(errno);
        return nullptr;
    }
    std::unique_ptr<CheckedVolume> volume(new CheckedVolume);
    volume->fd_ = fd;
    volume->ownsFd_ = true;
    error = volume->ownClaim_.Take(volume->fd_, TargetUse::VolumeRead);
    if (error != 0) return nullptr;
    return volume;
}

std::unique_ptr<CheckedVolume> CheckedVolume::OfHeld(int fd, const TargetClaim& claim) {
    std::unique_ptr<CheckedVolume> volume(new CheckedVolume);
    volume->fd_ = fd;
    volume->claim_ = &claim;
    return volume;
}

CheckedVolume::~CheckedVolume() {
    if (copy_ >= 0) ::close(copy_);
    ownClaim_.Release();
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

std::uint32_t CheckedVolume::StillInDrive() const { return claim_->DiskFault(); }

std::uint32_t CheckedVolume::PastTheCache(bool blockDevice) {
    // What was written is on the disk before the cached pages are let go.
    if (::fdatasync(fd_) != 0) return claim_->FaultOf(errno);
    DropCache(fd_, blockDevice);
    return 0;
}

std::uint32_t CheckedVolume::Load() {
    if (const std::uint32_t fault = StillInDrive()) return fault;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return WindowsErrorFromErrno(errno);
    const auto size = TargetSize(fd_, S_ISBLK(st.st_mode));
    if (!size) return WindowsErrorFromErrno(errno);
    if (const std::uint32_t fault = PastTheCache(S_ISBLK(st.st_mode))) return fault;
    std::string bytes;
    if (!ReadAllAt(fd_, bytes, 0, static_cast<std::size_t>(*size))) return claim_->FaultOf(errno);
    loaded_ = std::move(bytes);
    if (copy_ >= 0) ::close(copy_);
    copy_ = -1;
    return 0;
}

std::uint32_t CheckedVolume::ReadFileSystem(std::string& volume) {
    if (const std::uint32_t fault = StillInDrive()) return fault;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return WindowsErrorFromErrno(errno);
    const bool blockDevice = S_ISBLK(st.st_mode);
    const auto size = TargetSize(fd_, blockDevice);
    if (!size) return WindowsErrorFromErrno(errno);
    volume.assign(static_cast<std::size_t>(*size), '\0');
    DirectMode direct(fd_);
    if (!direct.On())
        if (const std::uint32_t fault = PastTheCache(blockDevice)) return fault;
    const std::size_t align = direct.On() ? DirectAlignment(fd_) : kSector;
    std::vector<bool> read(volume.size() / kSector, false);
    std::string sectors;
    // Each round reads what the folders read so far lead to: the FATs and
    // the root after the boot sector, then each level of folders; a disk's
    // folders are a few levels deep, and no round reads a sector twice.
    std::vector<std::pair<std::size_t, std::size_t>> runs{{0, std::min(volume.size(), kSector)}};
    for (bool more = true; more;) {
        more = false;
        for (const auto& [start, count] : runs) {
            const auto [at, length] = Widened(start, count, align, volume.size());
            bool fresh = false;
            for (std::size_t sector = at / kSector; sector < read.size() && sector * kSector < at + length; ++sector)
                fresh = fresh || !read[sector];
            if (!fresh) continue;
            bool done = direct.On() && DirectRead(fd_, sectors, at, length);
            if (!done && direct.On() && errno == EINVAL) {
                direct.Off();
                if (const std::uint32_t fault = PastTheCache(blockDevice)) return fault;
            }
            if (!direct.On() && !done) done = ReadAllAt(fd_, sectors, at, length);
            if (!done) return claim_->FaultOf(errno);
            if (sectors.size() != length) return win::ERROR_MEDIA_CHANGED;
            volume.replace(at, length, sectors);
            for (std::size_t sector = at / kSector; sector < read.size() && sector * kSector < at + length; ++sector)
                read[sector] = true;
            more = true;
        }
        // The first FAT is the one a reader of the folders follows; the others
        // would only add sectors to a look that must stay short on a floppy.
        runs = FileSystemRuns(volume);
    }
    return 0;
}

ToolResult CheckedVolume::Run(const std::vector<std::string>& argv, const std::vector<int>& alsoPassed) {
    ToolResult failed;
    // Only a volume the tools see needs its memory file; one that is only read needs none.
    if (copy_ < 0 && (copy_ = MemoryFile("tamrix-volume", loaded_)) < 0) {
        failed.error = errno;
        return failed;
    }
    const int configuration = MemoryFile("tamrix-mtoolsrc", kConfiguration);
    if (configuration < 0) {
        failed.error = errno;
        return failed;
    }
    std::vector<int> passed{copy_, configuration};
    passed.insert(passed.end(), alsoPassed.begin(), alsoPassed.end());
    ToolResult result = RunTool(argv, kToolEnvironment, passed);
    ::close(configuration);
    return result;
}

// A tool tells only that it could not read or write; the drive tells why.
std::uint32_t CheckedVolume::DriveFault() const { return claim_->DriveFault(); }

}  // namespace tamrix::posix
