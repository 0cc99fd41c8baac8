// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_target.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "platform/posix/posix_inuse.h"
#include "platform/posix/posix_platform.h"

namespace tamrix::posix {
namespace {

// Loop devices stacked deeper than this are refused rather than followed.
constexpr int kDeepestStack = 8;

// What a claim found to look for in the other processes' open files, in the
// one walk it makes (at most) after the kernel's own answers.
using Walk = std::vector<FileIdentity>;

std::uint32_t CheckDevice(dev_t device, const std::vector<LoopBinding>& loops, dev_t loopAbove,
                          std::vector<int>& claims, Walk& walk, int depth);

// A file is free when no loop device other than the one above it reads it and
// no other program has it open.
std::uint32_t CheckFile(const FileIdentity& file, const std::vector<LoopBinding>& loops, dev_t loopAbove, Walk& walk) {
    for (const LoopBinding& binding : loops) {
        if (binding.loop == loopAbove) continue;
        if (!binding.known || binding.backing == file) return win::ERROR_SHARING_VIOLATION;
    }
    walk.push_back(file);
    return 0;
}

// The file under a loop device is written through the loop, where our own
// locks on the target do not reach it, so it must be free of every lock.
// The kernel answers that of a descriptor of the file itself, which then
// keeps a flock on it for as long as we hold; only a file that cannot be
// opened (or a file system that cannot answer) is looked up in the lock table.
bool LockedBeneath(const LoopBinding& binding, std::vector<int>& claims) {
    const int fd = OpenBackingFile(binding);
    // A lease is a lock too; its holder is not kept waiting for us.
    if (fd < 0) return errno == EWOULDBLOCK || LockedByAnyone(binding.backing);
    claims.push_back(fd);
    const std::optional<bool> locked = BackingFileLocked(fd);
    return locked ? *locked : LockedByAnyone(binding.backing);
}

// What a loop device stands on is written through it, so it must be as free
// as the target itself; a device beneath is claimed for as long as we hold.
std::uint32_t CheckBeneath(const LoopBinding& binding, const std::vector<LoopBinding>& loops, std::vector<int>& claims,
                           Walk& walk, int depth) {
    if (!binding.backing.blockDevice) {
        if (std::uint32_t refusal = CheckFile(binding.backing, loops, binding.loop, walk)) return refusal;
        return LockedBeneath(binding, claims) ? win::ERROR_LOCK_VIOLATION : 0;
    }
    const int claim = OpenExclusive(binding.backing.device, O_RDONLY);
    if (claim < 0) return win::ERROR_SHARING_VIOLATION;
    claims.push_back(claim);
    return CheckDevice(binding.backing.device, loops, binding.loop, claims, walk, depth + 1);
}

// O_EXCL, the drivers stacked on it and the loop list tell at once about
// mounts, drivers and loops; a program that opened the device plainly shows
// only in the walk.
std::uint32_t CheckDevice(dev_t device, const std::vector<LoopBinding>& loops, dev_t loopAbove,
                          std::vector<int>& claims, Walk& walk, int depth) {
    if (depth > kDeepestStack) return win::ERROR_SHARING_VIOLATION;
    for (dev_t overlapping : OverlappingDevices(device)) {
        if (HasHolders(overlapping)) return win::ERROR_SHARING_VIOLATION;
        // A loop device on it does not claim it, so only the list of loops tells.
        for (const LoopBinding& binding : loops) {
            if (binding.loop == loopAbove) continue;
            if (!binding.known || (binding.backing.blockDevice && binding.backing.device == overlapping))
                return win::ERROR_SHARING_VIOLATION;
        }
        FileIdentity identity;
        identity.blockDevice = true;
        identity.device = overlapping;
        walk.push_back(identity);
        if (auto own = BindingOf(loops, overlapping))
            if (std::uint32_t refusal = CheckBeneath(*own, loops, claims, walk, depth)) return refusal;
    }
    return 0;
}

// The kernel tells a lease holder of each opener with SIGIO, whose default
// would end the program; the opener waits for us all the same.
void KeepLeaseBreaksQuiet() {
    static const bool quiet = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGIO, SIG_IGN);
        return true;
    }();
    (void)quiet;
}

// A write lease is granted only while no other descriptor anywhere has the
// file open or mapped (ours included), and while it is held an opener waits
// for us instead of slipping in. It costs a few microseconds, however many
// processes run.
bool TakeLease(int fd) {
    KeepLeaseBreaksQuiet();
    return ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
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
    for (int claim : beneath_) ::close(claim);
}

TargetClaim::TargetClaim(TargetClaim&& other) noexcept
    : fd_(other.fd_),
      medium_(other.medium_),
      leased_(other.leased_),
      beneath_(std::move(other.beneath_)),
      holder_(std::move(other.holder_)) {
    other.fd_ = -1;
    other.beneath_.clear();
}

TargetClaim& TargetClaim::operator=(TargetClaim&& other) noexcept {
    if (this != &other) {
        for (int claim : beneath_) ::close(claim);
        fd_ = other.fd_;
        medium_ = other.medium_;
        leased_ = other.leased_;
        holder_ = std::move(other.holder_);
        beneath_ = std::move(other.beneath_);
        other.fd_ = -1;
        other.beneath_.clear();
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
    // The tools work on a copy of the volume, never on the target, so the
    // flock stays with us too.
    if (::flock(fd, (reading ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int err = errno;
        SetOfdLock(fd, F_UNLCK);
        return LockError(err);
    }

    std::vector<int> claims;
    Walk walk;
    const std::vector<LoopBinding> loops = AttachedLoopDevices();
    std::uint32_t refusal =
        block ? CheckDevice(st.st_rdev, loops, 0, claims, walk, 0) : CheckFile(IdentityOf(st), loops, 0, walk);
    // The target file itself needs no walk when the lease shows it alone;
    // when the lease is refused (another descriptor, perhaps our own) the walk tells.
    bool leased = false;
    if (refusal == 0 && !block && TakeLease(fd)) {
        leased = true;
        walk.clear();
    }
    if (refusal == 0) {
        holder_ = OtherProcessUsing(walk).value_or("");
        if (!holder_.empty()) refusal = win::ERROR_SHARING_VIOLATION;
    }
    if (refusal != 0) {
        for (int claim : claims) ::close(claim);
        if (leased) ::fcntl(fd, F_SETLEASE, F_UNLCK);
        ::flock(fd, LOCK_UN);
        SetOfdLock(fd, F_UNLCK);
        return refusal;
    }
    fd_ = fd;
    medium_ = MediumOf(fd);
    leased_ = leased;
    beneath_ = std::move(claims);
    return 0;
}

std::uint32_t TargetClaim::FaultOf(int err) const { return MediumFault(fd_, medium_, err); }

std::uint32_t TargetClaim::DriveFault() const {
    // Asked about an I/O error that did not happen, the medium tells what became of the drive.
    const std::uint32_t fault = FaultOf(EIO);
    return fault == win::ERROR_IO_DEVICE ? 0 : fault;
}

void TargetClaim::Release() {
    if (fd_ >= 0) {
        if (leased_) ::fcntl(fd_, F_SETLEASE, F_UNLCK);
        ::flock(fd_, LOCK_UN);
        SetOfdLock(fd_, F_UNLCK);
    }
    for (int claim : beneath_) ::close(claim);
    beneath_.clear();
    fd_ = -1;
    leased_ = false;
}

int OpenTargetByName(const std::string& path, int accessMode) {
    struct stat st {};
    // Only a floppy device opens as it always has; a FIFO would hold the
    // open until someone writes to it, and is refused once open.
    const bool file = ::stat(path.c_str(), &st) == 0 && !S_ISBLK(st.st_mode);
    const int fd = OpenTarget(path, accessMode | (file ? O_NONBLOCK : 0) | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0 && file) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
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
