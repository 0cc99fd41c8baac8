// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_target.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/posix_inuse.h"
#include "platform/posix/posix_platform.h"

namespace tamrix::posix {
namespace {

// Loop devices stacked deeper than this are refused rather than followed.
constexpr int kDeepestStack = 8;

std::uint32_t CheckDevice(dev_t device, const std::vector<LoopBinding>& loops, dev_t loopAbove,
                          std::vector<int>& claims, int depth);

// A file is free when no loop device other than the one above it reads it and
// no other program has it open; one under a loop device, which this program
// cannot lock itself, must also be free of every lock.
std::uint32_t CheckFile(const FileIdentity& file, const std::vector<LoopBinding>& loops, dev_t loopAbove) {
    for (const LoopBinding& binding : loops) {
        if (binding.loop == loopAbove) continue;
        if (!binding.known || binding.backing == file) return win::ERROR_SHARING_VIOLATION;
    }
    if (OpenInAnotherProcess(file)) return win::ERROR_SHARING_VIOLATION;
    if (loopAbove != 0 && LockedByAnyone(file)) return win::ERROR_LOCK_VIOLATION;
    return 0;
}

// What a loop device stands on is written through it, so it must be as free
// as the target itself; a device beneath is claimed for as long as we hold.
std::uint32_t CheckBeneath(const LoopBinding& binding, const std::vector<LoopBinding>& loops, std::vector<int>& claims,
                           int depth) {
    if (!binding.backing.blockDevice) return CheckFile(binding.backing, loops, binding.loop);
    const int claim = OpenExclusive(binding.backing.device, O_RDONLY);
    if (claim < 0) return win::ERROR_SHARING_VIOLATION;
    claims.push_back(claim);
    return CheckDevice(binding.backing.device, loops, binding.loop, claims, depth + 1);
}

std::uint32_t CheckDevice(dev_t device, const std::vector<LoopBinding>& loops, dev_t loopAbove,
                          std::vector<int>& claims, int depth) {
    if (depth > kDeepestStack) return win::ERROR_SHARING_VIOLATION;
    for (dev_t overlapping : OverlappingDevices(device)) {
        if (HasHolders(overlapping)) return win::ERROR_SHARING_VIOLATION;
        // A loop device on it does not claim it, so only the list of loops tells.
        for (const LoopBinding& binding : loops) {
            if (binding.loop == loopAbove) continue;
            if (!binding.known || (binding.backing.blockDevice && binding.backing.device == overlapping))
                return win::ERROR_SHARING_VIOLATION;
        }
        if (auto own = BindingOf(loops, overlapping))
            if (std::uint32_t refusal = CheckBeneath(*own, loops, claims, depth)) return refusal;
    }
    return 0;
}

// The disk the last raw write went onto. The files of a build belong on that
// disk: writing files into the volume of the same drive with another disk in
// it is refused, so they never land on a disk that was changed after the
// image was written. Reading a disk (one put in to be opened) is not.
MediumIdentity& ImageMedium() {
    static MediumIdentity medium;
    return medium;
}

std::uint32_t LockError(int err) {
    return err == EAGAIN || err == EACCES || err == EWOULDBLOCK ? win::ERROR_LOCK_VIOLATION
                                                                : WindowsErrorFromErrno(err);
}

bool SetOfdLock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

TargetClaim::~TargetClaim() {
    // The locks go with the target's descriptor; only the claims beneath are ours to close.
    for (int claim : lowerDevices_) ::close(claim);
}

TargetClaim::TargetClaim(TargetClaim&& other) noexcept
    : fd_(other.fd_), medium_(other.medium_), flocked_(other.flocked_), lowerDevices_(std::move(other.lowerDevices_)) {
    other.fd_ = -1;
    other.lowerDevices_.clear();
}

TargetClaim& TargetClaim::operator=(TargetClaim&& other) noexcept {
    if (this != &other) {
        for (int claim : lowerDevices_) ::close(claim);
        fd_ = other.fd_;
        medium_ = other.medium_;
        flocked_ = other.flocked_;
        lowerDevices_ = std::move(other.lowerDevices_);
        other.fd_ = -1;
        other.lowerDevices_.clear();
    }
    return *this;
}

std::uint32_t TargetClaim::Take(int& fd, TargetUse use) {
    Release();
    struct stat st {};
    if (::fstat(fd, &st) != 0) return WindowsErrorFromErrno(errno);
    const bool block = S_ISBLK(st.st_mode);
    if (!block && !S_ISREG(st.st_mode)) return win::ERROR_NOT_SUPPORTED;
    // A size beyond any floppy means the name points at some other disk.
    const auto size = TargetSize(fd, block);
    if (!size) return WindowsErrorFromErrno(errno);
    if (*size > static_cast<std::uint64_t>(kLargestFloppyTarget)) return win::ERROR_FILE_TOO_LARGE;
    // A file the whole image replaces is a new one or a floppy image, never
    // some other file that happens to be small.
    if (!block && use == TargetUse::RawWrite && *size != 0 && !IsFloppySize(*size))
        return win::ERROR_UNRECOGNIZED_MEDIA;

    if (block) {
        // Opened again through our own descriptor, never by name: the same
        // device, now exclusive, which the kernel refuses while it is mounted
        // in any namespace or held by a driver.
        // The new descriptor writes as the old one did (through to the medium, say).
        const int kept = ::fcntl(fd, F_GETFL) & (O_ACCMODE | O_DSYNC | O_SYNC | O_DIRECT);
        const int exclusive =
            ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), kept | O_EXCL | O_CLOEXEC | O_NOCTTY);
        if (exclusive < 0) return errno == EBUSY ? win::ERROR_SHARING_VIOLATION : WindowsErrorFromErrno(errno);
        struct stat reopened {};
        if (::fstat(exclusive, &reopened) != 0 || !S_ISBLK(reopened.st_mode) || reopened.st_rdev != st.st_rdev) {
            ::close(exclusive);
            return win::ERROR_SHARING_VIOLATION;
        }
        ::close(fd);
        fd = exclusive;
    }

    // Our own lock first, so that a program that locks its disks (as QEMU
    // does) cannot take the target while the rest is checked.
    const bool reading = use == TargetUse::VolumeRead;
    if (!SetOfdLock(fd, reading ? F_RDLCK : F_WRLCK)) return LockError(errno);
    // A tool takes its own flock, so for a tool the flock is only tried.
    const bool keepFlock = use == TargetUse::RawWrite;
    if (::flock(fd, (reading ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int err = errno;
        SetOfdLock(fd, F_UNLCK);
        return LockError(err);
    }
    if (!keepFlock) ::flock(fd, LOCK_UN);

    std::vector<int> claims;
    const std::vector<LoopBinding> loops = AttachedLoopDevices();
    std::uint32_t refusal = block ? CheckDevice(st.st_rdev, loops, 0, claims, 0) : CheckFile(IdentityOf(st), loops, 0);
    const MediumIdentity medium = MediumOf(fd);
    if (refusal == 0 && use == TargetUse::VolumeWrite && medium.removable && medium.SameDrive(ImageMedium()) &&
        medium.sequence != ImageMedium().sequence)
        refusal = win::ERROR_MEDIA_CHANGED;
    if (refusal != 0) {
        for (int claim : claims) ::close(claim);
        if (keepFlock) ::flock(fd, LOCK_UN);
        SetOfdLock(fd, F_UNLCK);
        return refusal;
    }
    if (use == TargetUse::RawWrite) ImageMedium() = medium;
    fd_ = fd;
    medium_ = medium;
    flocked_ = keepFlock;
    lowerDevices_ = std::move(claims);
    return 0;
}

std::uint32_t TargetClaim::FaultOf(int err) const { return MediumFault(fd_, medium_, err); }

void TargetClaim::Release() {
    if (fd_ >= 0) {
        if (flocked_) ::flock(fd_, LOCK_UN);
        SetOfdLock(fd_, F_UNLCK);
    }
    for (int claim : lowerDevices_) ::close(claim);
    lowerDevices_.clear();
    fd_ = -1;
    flocked_ = false;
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

}  // namespace tamrix::posix
