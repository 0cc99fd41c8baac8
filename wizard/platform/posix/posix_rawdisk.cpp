// Raw-disk calls of the POSIX platform: "\\.\A:" is the drive A: target, a
// virtual floppy image file or a block device.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_target.h"

namespace tamrix {
namespace {

bool NamesDriveA(const std::string& name) {
    return name.size() == 6 && name.compare(0, 4, "\\\\.\\") == 0 && (name[4] == 'A' || name[4] == 'a') &&
           name[5] == ':';
}

// A missing default device means there is no drive; a missing file that the
// user named becomes a fresh virtual floppy.
bool MayCreate(const std::string& path) {
    // Only the variable's presence is tested. Set but empty, it still creates nothing, because
    // DriveATarget then falls back to a path under /dev/.
    return std::getenv("TAMRIX_DRIVE_A") != nullptr && path.rfind("/dev/", 0) != 0;
}

}  // namespace

std::string DriveATarget() {
    const char* value = std::getenv("TAMRIX_DRIVE_A");
    return value != nullptr && *value != '\0' ? value : "/dev/fd0";
}

// Reports a fixed Windows NT 5.1, build 2600, whatever the host is. The caller must fill in the
// structure's size first, or the call fails and the other fields stay untouched.
bool PosixPlatform::GetVersionExA(OSVersionInfoA& info) {
    if (info.dwOSVersionInfoSize != sizeof(OSVersionInfoA)) {
        SetLastError(win::ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    info.dwMajorVersion = 5;
    info.dwMinorVersion = 1;
    info.dwBuildNumber = 2600;
    info.dwPlatformId = win::VER_PLATFORM_WIN32_NT;
    std::memset(info.szCSDVersion, 0, sizeof info.szCSDVersion);
    return true;
}

// Access, sharing and the other arguments are ignored: the target is opened for reading and
// writing. The new handle is not locked, so WriteFile refuses it until FSCTL_LOCK_VOLUME has
// succeeded.
RawHandle PosixPlatform::CreateFileA(const std::string& name, std::uint32_t, std::uint32_t, std::uint32_t,
                                     std::uint32_t) {
    if (!NamesDriveA(name)) {
        SetLastError(win::ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Drive drive;
    drive.path = DriveATarget();
    drive.fd = ::open(drive.path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (drive.fd < 0 && errno == ENOENT && MayCreate(drive.path)) {
        // O_EXCL makes this fail if something has taken the name since the first attempt, and a
        // dangling symbolic link is not followed either.
        drive.fd = ::open(drive.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    if (drive.fd < 0) {
        SetLastErrorFromErrno(errno);
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files and block devices can stand for a floppy; a folder, pipe or character
    // device is closed again.
    struct stat st {};
    if (::fstat(drive.fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        ::close(drive.fd);
        return INVALID_HANDLE_VALUE;
    }
    drive.blockDevice = S_ISBLK(st.st_mode);
    const RawHandle handle = nextHandle_;
    // The counter only moves forward here, so a closed handle does not come to mean a drive opened
    // later.
    nextHandle_ += 4;
    drives_.emplace(handle, drive);
    return handle;
}

// Returns the stored entry itself, so changes made by LockDrive last between calls. The pointer
// must not be used after CloseHandle has erased the entry.
PosixPlatform::Drive* PosixPlatform::FindDrive(RawHandle handle) {
    auto found = drives_.find(handle);
    if (found == drives_.end()) {
        SetLastError(win::ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

bool PosixPlatform::LockDrive(Drive& drive) {
    if (drive.locked) return true;
    // Size and mounts are checked before anything is locked, and a refusal leaves the drive as it
    // was.
    if (std::uint32_t refusal = posix::TargetRefusal(drive.fd, drive.path)) {
        SetLastError(refusal);
        return false;
    }
    if (drive.blockDevice) {
        // O_EXCL on a block device fails while anyone else holds or mounts it.
        int exclusive = ::open(drive.path.c_str(), O_RDWR | O_EXCL | O_CLOEXEC | O_NOCTTY);
        if (exclusive < 0) {
            SetLastError(errno == EBUSY ? win::ERROR_SHARING_VIOLATION : WindowsErrorFromErrno(errno));
            return false;
        }
        ::close(drive.fd);
        // From here on writes go through the exclusive descriptor, whose position starts at 0. If
        // that open failed, the old descriptor is still in place.
        drive.fd = exclusive;
    }
    // LOCK_NB reports a lock held elsewhere at once instead of waiting for it.
    if (::flock(drive.fd, LOCK_EX | LOCK_NB) != 0) {
        SetLastError(errno == EWOULDBLOCK ? win::ERROR_LOCK_VIOLATION : WindowsErrorFromErrno(errno));
        return false;
    }
    drive.locked = true;
    return true;
}

bool PosixPlatform::UnlockDrive(Drive& drive) {
    if (!drive.locked) {
        SetLastError(win::ERROR_NOT_LOCKED);
        return false;
    }
    ::flock(drive.fd, LOCK_UN);
    drive.locked = false;
    return true;
}

// The control codes handled here carry no data, so both buffers are ignored and the returned byte
// count is 0.
bool PosixPlatform::DeviceIoControl(RawHandle handle, std::uint32_t code, void*, std::uint32_t, void*,
                                    std::uint32_t, std::uint32_t* bytesReturned) {
    if (bytesReturned) *bytesReturned = 0;
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    switch (code) {
        case win::FSCTL_LOCK_VOLUME: return LockDrive(*drive);
        case win::FSCTL_UNLOCK_VOLUME: return UnlockDrive(*drive);
        case win::FSCTL_DISMOUNT_VOLUME:
            // Nothing is mounted here; what dismount promises is that the data is on the disk.
            if (::fsync(drive->fd) != 0) {
                SetLastErrorFromErrno(errno);
                return false;
            }
            return true;
        case win::VWIN32_DIOC_DOS_INT26: SetLastError(win::ERROR_NOT_SUPPORTED); return false;
        default: SetLastError(win::ERROR_INVALID_FUNCTION); return false;
    }
}

// Writes continue from the descriptor's current position, so successive calls lay their data down
// one after another. On failure, written tells how many bytes were accepted before it.
bool PosixPlatform::WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) {
    if (written) *written = 0;
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    // Only a locked target has passed the size and mount checks.
    if (!drive->locked) {
        SetLastError(win::ERROR_ACCESS_DENIED);
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    std::uint32_t done = 0;
    while (done < count) {
        // write may take fewer bytes than asked: if 512 of 1024 are accepted, the next turn offers
        // the remaining 512.
        ssize_t n = ::write(drive->fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so it is reported as a full disk; repeating the call
            // instead could loop forever.
            SetLastErrorFromErrno(n < 0 ? errno : ENOSPC);
            if (written) *written = done;
            return false;
        }
        done += static_cast<std::uint32_t>(n);
    }
    if (written) *written = done;
    return true;
}

bool PosixPlatform::CloseHandle(RawHandle handle) {
    auto found = drives_.find(handle);
    if (found == drives_.end()) {
        SetLastError(win::ERROR_INVALID_HANDLE);
        return false;
    }
    const int rc = ::close(found->second.fd);
    // errno is saved before erase can change it. The entry goes even when close reports an error,
    // because the descriptor number may already be in use for another file and must not be closed
    // twice.
    const int err = errno;
    drives_.erase(found);
    if (rc != 0) {
        SetLastErrorFromErrno(err);
        return false;
    }
    return true;
}

}  // namespace tamrix
