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
#include <cstring>
#include <new>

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

// What the writes back go by: a sector is the least a disk writes.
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

// Writes bytes[at, at + length) of the volume unbuffered, as whole aligned
// blocks taken from `bytes`.
bool DirectWrite(int direct, const std::string& bytes, std::size_t at, std::size_t length) {
    DirectBuffer buffer(length);
    std::memcpy(buffer.data, bytes.data() + at, length);
    return WriteAllAt(direct, buffer.data, length, static_cast<off_t>(at));
}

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

std::unique_ptr<CheckedVolume> CheckedVolume::Open(const std::string& target, Access access, std::uint32_t& error) {
    const int mode = access == Access::Read ? O_RDONLY : O_RDWR;
    const int fd = OpenTargetByName(target, mode);
    if (fd < 0) {
        error = errno == ENOENT ? win::ERROR_NOT_READY : WindowsErrorFromErrno(errno);
        return nullptr;
    }
    std::unique_ptr<CheckedVolume> volume(new CheckedVolume);
    volume->fd_ = fd;
    volume->ownsFd_ = true;
    error =
        volume->ownClaim_.Take(volume->fd_, access == Access::Read ? TargetUse::VolumeRead : TargetUse::VolumeWrite);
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

std::uint32_t CheckedVolume::StillInDrive() const {
    // A disk taken out or changed since the image went onto it holds none of this build.
    if (claim_->Removable())
        if (const std::uint32_t fault = DriveFault()) return fault;
    return 0;
}

std::uint32_t CheckedVolume::PastTheCache(bool blockDevice) {
    // What was written is on the disk before the cached pages are let go.
    if (::fdatasync(fd_) != 0) return claim_->FaultOf(errno);
    DropCache(fd_, blockDevice);
    return 0;
}

void CheckedVolume::Loaded(std::string bytes, bool fromMedium) {
    loaded_ = std::move(bytes);
    fromMedium_ = fromMedium;
    stored_.clear();
    if (copy_ >= 0) ::close(copy_);
    copy_ = -1;
}

std::uint32_t CheckedVolume::Load(bool fromMedium) {
    if (const std::uint32_t fault = StillInDrive()) return fault;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return WindowsErrorFromErrno(errno);
    const auto size = TargetSize(fd_, S_ISBLK(st.st_mode));
    if (!size) return WindowsErrorFromErrno(errno);
    if (fromMedium)
        if (const std::uint32_t fault = PastTheCache(S_ISBLK(st.st_mode))) return fault;
    std::string bytes;
    if (!ReadAllAt(fd_, bytes, 0, static_cast<std::size_t>(*size))) return claim_->FaultOf(errno);
    Loaded(std::move(bytes), fromMedium);
    return 0;
}

void CheckedVolume::Adopt(std::string medium) { Loaded(std::move(medium), true); }

bool CheckedVolume::ReadBackStored(std::string& medium, std::uint32_t& error, std::optional<std::size_t>& changedAt) {
    error = 0;
    changedAt.reset();
    if (!fromMedium_) return false;
    if ((error = StillInDrive()) != 0) return false;
    // What the copies wrote, and the file system that finds it: a program
    // that ignored the claim and wrote the boot sector, a FAT or a folder
    // while the copies ran has spoilt the disk, whatever its files say.
    std::vector<bool> wanted(loaded_.size() / kSector, false);
    auto want = [&](std::size_t at, std::size_t length) {
        for (std::size_t sector = at / kSector; sector < wanted.size() && sector * kSector < at + length; ++sector)
            wanted[sector] = true;
    };
    for (const auto& [at, length] : stored_) want(at, length);
    const std::vector<std::pair<std::size_t, std::size_t>> fileSystem = FileSystemRuns(loaded_);
    for (const auto& [at, length] : fileSystem) want(at, length);

    DirectMode direct(fd_);
    struct stat st {};
    const bool blockDevice = ::fstat(fd_, &st) == 0 && S_ISBLK(st.st_mode);
    if (!direct.On() && (error = PastTheCache(blockDevice)) != 0) return false;
    const std::size_t align = direct.On() ? DirectAlignment(fd_) : kSector;
    medium = loaded_;
    std::string sectors;
    for (std::size_t sector = 0; sector < wanted.size();) {
        if (!wanted[sector]) {
            ++sector;
            continue;
        }
        std::size_t end = sector;
        while (end < wanted.size() && wanted[end]) ++end;
        const auto [at, length] = Widened(sector * kSector, (end - sector) * kSector, align, loaded_.size());
        bool read = direct.On() && DirectRead(fd_, sectors, at, length);
        // A target that takes no unbuffered read of this kind is read past the cache let go.
        if (!read && direct.On() && errno == EINVAL) {
            direct.Off();
            if ((error = PastTheCache(blockDevice)) != 0) return false;
        }
        if (!direct.On() && !read) read = ReadAllAt(fd_, sectors, at, length);
        // A target that ends before sectors written to it is not the disk it was.
        if (!read || sectors.size() != length) {
            error = read ? win::ERROR_MEDIA_CHANGED : claim_->FaultOf(errno);
            return false;
        }
        medium.replace(at, length, sectors);
        sector = (at + length) / kSector;
    }
    for (const auto& [at, length] : fileSystem)
        if (medium.compare(at, length, loaded_, at, length) != 0) {
            for (std::size_t sector = at; sector < at + length; sector += kSector)
                if (medium.compare(sector, kSector, loaded_, sector, kSector) != 0) {
                    changedAt = sector / kSector;
                    break;
                }
            error = win::ERROR_MEDIA_CHANGED;
            return false;
        }
    return true;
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
        runs = FileSystemRuns(volume, TFatCopies::First);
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

std::uint32_t CheckedVolume::Store() {
    // No tool has seen the volume, so none changed it.
    if (copy_ < 0) return 0;
    std::string changed;
    if (!ReadAllAt(copy_, changed, 0, loaded_.size() + 1)) return WindowsErrorFromErrno(errno);
    // The tools never grow or shrink a volume; one that did is not this disk.
    if (changed.size() != loaded_.size()) return win::ERROR_WRITE_FAULT;
    // The disk may have been changed while the tools ran; an unbuffered write
    // would land on the new one without a word, so look before writing.
    if (const std::uint32_t fault = StillInDrive()) return fault;
    // Each run of changed sectors in one unbuffered write (a 512-byte write
    // through the cache would make the device read a whole page first),
    // then one flush for them all.
    DirectMode direct(fd_);
    const std::size_t align = direct.On() ? DirectAlignment(fd_) : kSector;
    bool wrote = false;
    for (std::size_t at = 0; at < loaded_.size();) {
        const std::size_t length = std::min(kSector, loaded_.size() - at);
        if (changed.compare(at, length, loaded_, at, length) == 0) {
            at += length;
            continue;
        }
        std::size_t end = at + length;
        while (end < loaded_.size()) {
            const std::size_t next = std::min(kSector, loaded_.size() - end);
            if (changed.compare(end, next, loaded_, end, next) == 0) break;
            end += next;
        }
        const auto [from, count] = Widened(at, end - at, align, loaded_.size());
        bool written = direct.On() && DirectWrite(fd_, changed, from, count);
        // A target that takes no unbuffered write of this kind gets it through the cache.
        if (!written && direct.On() && errno == EINVAL) direct.Off();
        if (!direct.On() && !written) written = WriteAllAt(fd_, changed.data() + from, count, static_cast<off_t>(from));
        if (!written) return claim_->FaultOf(errno);
        stored_.emplace_back(from, count);
        wrote = true;
        at = from + count;
    }
    if (wrote && ::fdatasync(fd_) != 0) return claim_->FaultOf(errno);
    loaded_ = std::move(changed);
    return 0;
}

std::uint32_t CheckedVolume::DriveFault() const {
    // A tool tells only that it could not read or write; the drive tells why.
    const std::uint32_t fault = claim_->FaultOf(EIO);
    return fault == win::ERROR_IO_DEVICE ? 0 : fault;
}

}  // namespace tamrix::posix
