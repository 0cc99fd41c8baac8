// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_medium.h"

#include <fcntl.h>
#include <linux/fd.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/posix_platform.h"

#ifndef BLKGETDISKSEQ
#define BLKGETDISKSEQ _IOR(0x12, 128, __u64)
#endif

namespace tamrix::posix {
namespace {

std::string SysfsFolder(dev_t device) {
    return "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device)) + "/";
}

// The first bytes of a small sysfs file; empty when it cannot be read.
std::string SysfsValue(const std::string& path) {
    char value[32] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    const ssize_t n = ::read(fd, value, sizeof value - 1);
    ::close(fd);
    return n > 0 ? std::string(value, static_cast<std::size_t>(n)) : std::string();
}

// The drive itself is still attached. A pulled USB drive's SCSI device
// leaves the "running" state at once and sysfs a moment later; the PC's own
// floppy drive has no such state.
bool DriveAttached(dev_t device) {
    struct stat st {};
    if (::stat(SysfsFolder(device).c_str(), &st) != 0) return false;
    const std::string state = SysfsValue(SysfsFolder(device) + "device/state");
    return state.empty() || state.rfind("running", 0) == 0;
}

bool Removable(dev_t device) { return SysfsValue(SysfsFolder(device) + "removable").rfind('1', 0) == 0; }

// The floppy driver keeps the disk-change line of its drive: set once the
// disk was taken out, until the device is opened again.
bool FloppyDiskChanged(int fd) {
    floppy_drive_struct state{};
    return ::ioctl(fd, FDPOLLDRVSTAT, &state) == 0 && (state.flags & (1UL << FD_DISK_CHANGED_BIT)) != 0;
}

// The kernel's floppy driver (block major 2).
constexpr unsigned kFloppyMajor = 2;

// How long a pulled USB drive may take to leave the "running" state, and how
// often that is looked at.
constexpr int kDetachChecks = 20;
constexpr useconds_t kDetachCheckMicroseconds = 50000;

// True once the drive is gone, looking a few times while the kernel lets go of it.
bool DriveGoes(dev_t device) {
    for (int check = 0; check < kDetachChecks; ++check) {
        if (!DriveAttached(device)) return true;
        ::usleep(kDetachCheckMicroseconds);
    }
    return false;
}

}  // namespace

int OpenTarget(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd >= 0 || errno != ENXIO) return fd;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode) || major(st.st_rdev) != kFloppyMajor) {
        errno = ENXIO;
        return -1;
    }
    return ::open(path.c_str(), flags);
}

std::optional<std::uint64_t> MediumSize(const std::string& device) {
    // Opened for reading alone: the open is what makes the kernel look at the disk.
    const int fd = OpenTarget(device, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno == ENXIO || errno == ENOMEDIUM ? std::optional<std::uint64_t>(0) : std::nullopt;
    std::uint64_t size = 0;
    const bool told = ::ioctl(fd, BLKGETSIZE64, &size) == 0;
    ::close(fd);
    if (!told) return std::nullopt;
    return size;
}

void DropCache(int fd, bool blockDevice) {
    if (blockDevice) ::ioctl(fd, BLKFLSBUF, 0);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
}

MediumIdentity MediumOf(int fd) {
    MediumIdentity medium;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode)) return medium;
    std::uint64_t sequence = 0;
    if (::ioctl(fd, BLKGETDISKSEQ, &sequence) != 0) return medium;
    medium.device = st.st_rdev;
    medium.sequence = sequence;
    medium.known = true;
    medium.removable = Removable(st.st_rdev);
    return medium;
}

std::uint32_t MediumFault(int fd, const MediumIdentity& claimed, int err) {
    if (!claimed.known || err == 0) return WindowsErrorFromErrno(err);
    if (err == ENODEV || !DriveAttached(claimed.device)) return win::ERROR_DEVICE_NOT_CONNECTED;
    if (err != EIO && err != ENXIO && err != ENOMEDIUM) return WindowsErrorFromErrno(err);
    // A descriptor keeps the disk it was opened on and fails once that is
    // gone; a fresh open of the same device sees what is in the drive now.
    const bool floppyChanged = FloppyDiskChanged(fd);
    const int fresh = ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fresh < 0) {
        const int openError = errno;
        // A drive being pulled out refuses opens a moment before it is gone.
        if (openError == ENODEV || DriveGoes(claimed.device)) return win::ERROR_DEVICE_NOT_CONNECTED;
        if (openError == ENXIO || openError == ENOMEDIUM) return win::ERROR_NOT_READY;
        return floppyChanged ? win::ERROR_MEDIA_CHANGED : WindowsErrorFromErrno(err);
    }
    const MediumIdentity now = MediumOf(fresh);
    ::close(fresh);
    if (floppyChanged || (now.known && now.sequence != claimed.sequence)) return win::ERROR_MEDIA_CHANGED;
    return WindowsErrorFromErrno(err);
}

}  // namespace tamrix::posix
