// SPDX-License-Identifier: GPL-3.0-or-later
// Raw-disk calls of the POSIX platform: "\\.\A:" is the drive A: target, a
// virtual floppy image file or a block device.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "platform/posix/posix_medium.h"
#include "platform/posix/posix_ownfiles.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_reasons.h"
#include "platform/posix/posix_target.h"

namespace tamrix {
namespace {

// Memory for unbuffered reads: aligned for any sector size up to a page.
constexpr std::size_t kDirectBufferAlign = 4096;

// Writes the range again one sector at a time, past the system's cache and
// through to the medium, and gives the bytes that went on before the first
// sector the disk refuses; nothing when every sector went on after all.
std::optional<std::uint32_t> BytesBeforeBadSector(int fd, off_t start, const char* bytes, std::uint32_t count) {
    int sectorSize = 0;
    if (::ioctl(fd, BLKSSZGET, &sectorSize) != 0 || sectorSize < 512 || sectorSize > 4096) sectorSize = 512;
    const auto sector = static_cast<std::uint32_t>(sectorSize);
    // Through our own descriptor, never by name: the same device.
    const int direct =
        ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(), O_WRONLY | O_DIRECT | O_DSYNC | O_CLOEXEC | O_NOCTTY);
    if (direct < 0) return 0u;
    auto* buffer = static_cast<char*>(::operator new(sector, std::align_val_t(kDirectBufferAlign)));
    std::optional<std::uint32_t> refused;
    for (std::uint32_t offset = 0; offset < count && !refused; offset += sector) {
        // A tail shorter than a sector cannot go past the cache; count it as refused.
        if (count - offset < sector) {
            refused = offset;
            break;
        }
        std::memcpy(buffer, bytes + offset, sector);
        ssize_t n = 0;
        do {
            n = ::pwrite(direct, buffer, sector, start + static_cast<off_t>(offset));
        } while (n < 0 && errno == EINTR);
        if (n != static_cast<ssize_t>(sector)) refused = offset;
    }
    ::operator delete(buffer, std::align_val_t(kDirectBufferAlign));
    ::close(direct);
    return refused;
}

// Turns O_DIRECT on or off for the descriptor; false when it cannot be.
bool SetDirect(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? (flags | O_DIRECT) : (flags & ~O_DIRECT)) == 0;
}

}  // namespace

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

int PosixPlatform::OpenDriveA(const std::string& path, bool& blockDevice, bool& created) {
    created = false;
    int fd = posix::OpenTargetByName(path, O_RDWR);
    if (fd < 0 && errno == ENOENT && DriveATargetMayBeCreated(path)) {
        if (auto refusal = posix::OwnFolderRefusal(path)) {
            SetLastError(win::ERROR_ACCESS_DENIED, std::move(*refusal));
            return -1;
        }
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        created = fd >= 0;
        if (created) RecordCreatedTarget(fd, path);
    }
    if (fd < 0) {
        const int err = errno;
        SetLastError(WindowsErrorFromErrno(err), posix::OpenReason(path, err));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
        SetLastError(win::ERROR_NOT_SUPPORTED, posix::KindReason(path, st.st_mode));
        ::close(fd);
        return -1;
    }
    if (auto refusal = posix::OwnFileRefusal(fd, path)) {
        SetLastError(win::ERROR_ACCESS_DENIED, std::move(*refusal));
        ::close(fd);
        return -1;
    }
    blockDevice = S_ISBLK(st.st_mode);
    return fd;
}

const posix::TargetClaim* PosixPlatform::ClaimOf(const Drive& drive) const {
    if (drive.held) return held_ != nullptr ? &held_->claim : nullptr;
    return drive.claim.Held() ? &drive.claim : nullptr;
}

PosixPlatform::HeldTarget* PosixPlatform::HeldFor(const std::string& path) {
    return held_ != nullptr && held_->path == path ? held_ : nullptr;
}

std::string PosixPlatform::FloppyTarget() const { return held_ != nullptr ? held_->path : DriveATargetOf(kDriveA); }

void PosixPlatform::RecordCreatedTarget(int fd, const std::string& path) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) created_ = CreatedTarget{path, st.st_dev, st.st_ino};
}

bool PosixPlatform::RemoveCreatedTarget() {
    const std::optional<CreatedTarget> created = std::exchange(created_, std::nullopt);
    if (!created) return false;
    // Only the file made here goes: not one that took its name since.
    struct stat st {};
    return ::lstat(created->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == created->device &&
           st.st_ino == created->inode && ::unlink(created->path.c_str()) == 0;
}

RawHandle PosixPlatform::CreateFileA(const std::string& name, std::uint32_t, std::uint32_t, std::uint32_t,
                                     std::uint32_t flagsAndAttributes) {
    const std::optional<std::string> target = DriveATargetOfRawName(name);
    if (!target) {
        SetLastError(win::ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    Drive drive;
    drive.path = *target;
    drive.writeThrough = (flagsAndAttributes & win::FILE_FLAG_WRITE_THROUGH) != 0;
    drive.noBuffering = (flagsAndAttributes & win::FILE_FLAG_NO_BUFFERING) != 0;
    if (HeldTarget* held = HeldFor(drive.path)) {
        drive.fd = held->fd;
        drive.blockDevice = held->blockDevice;
        drive.created = held->created;
        drive.held = true;
    } else {
        drive.fd = OpenDriveA(drive.path, drive.blockDevice, drive.created);
        if (drive.fd < 0) return INVALID_HANDLE_VALUE;
    }
    const RawHandle handle = nextHandle_;
    nextHandle_ += 4;
    drives_.emplace(handle, std::move(drive));
    return handle;
}

PosixPlatform::Drive* PosixPlatform::FindDrive(RawHandle handle) {
    auto found = drives_.find(handle);
    if (found == drives_.end()) {
        SetLastError(win::ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

void PosixPlatform::SetWriteError(Drive& drive, int err) {
    const posix::TargetClaim* claim = ClaimOf(drive);
    SetWriteFault(drive, claim ? claim->FaultOf(err) : WindowsErrorFromErrno(err), err);
}

void PosixPlatform::SetDriveFault(std::uint32_t code, const std::string& target) {
    SetLastError(code, posix::FaultReason(target.empty() ? FloppyTarget() : target, code));
}

void PosixPlatform::SetWriteFault(Drive& drive, std::uint32_t code, int err) {
    drive.failed = true;
    drive.whole = false;
    // A disk changed or taken out, or a drive unplugged, says so; anything
    // else is told by what the write met.
    const std::string fault = posix::FaultReason(drive.path, code);
    SetLastError(code, fault.empty() ? posix::WriteReason(drive.path, err) : fault);
}

bool PosixPlatform::LockDrive(Drive& drive) {
    if (drive.held) {
        // The build checked and claimed it once for all its handles.
        drive.locked = drive.claimed = true;
        return true;
    }
    if (drive.claim.Held()) return true;
    if (std::uint32_t refusal = drive.claim.Take(drive.fd, posix::TargetUse::RawWrite)) {
        SetLastError(refusal, posix::ClaimReason(drive.path, drive.fd, refusal));
        return false;
    }
    drive.claimed = true;
    return true;
}

bool PosixPlatform::UnlockDrive(Drive& drive) {
    if (drive.held) {
        if (!drive.locked) {
            SetLastError(win::ERROR_NOT_LOCKED);
            return false;
        }
        drive.locked = false;
        return true;
    }
    if (!drive.claim.Held()) {
        SetLastError(win::ERROR_NOT_LOCKED);
        return false;
    }
    drive.claim.Release();
    return true;
}

bool PosixPlatform::DeviceIoControl(RawHandle handle, std::uint32_t code, void*, std::uint32_t, void* out,
                                    std::uint32_t outSize, std::uint32_t* bytesReturned) {
    if (bytesReturned) *bytesReturned = 0;
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    switch (code) {
        case win::FSCTL_LOCK_VOLUME: return LockDrive(*drive);
        case win::FSCTL_UNLOCK_VOLUME: return UnlockDrive(*drive);
        case win::FSCTL_DISMOUNT_VOLUME:
            // Nothing is mounted here; what dismount promises is that the data is on the disk.
            // A handle that never held the target wrote nothing, and flushing a target in
            // someone else's use would only push out what they keep in memory.
            if (!drive->claimed) return true;
            // What a flush brought to the medium needs no second one.
            if (!drive->dirty) {
                drive->whole = !drive->failed;
                return true;
            }
            if (::fsync(drive->fd) != 0) {
                SetWriteError(*drive, errno);
                return false;
            }
            drive->whole = !drive->failed;
            drive->dirty = false;
            return true;
        case win::IOCTL_DISK_GET_LENGTH_INFO: {
            // A new, empty virtual floppy takes any floppy's size.
            const auto size = posix::TargetSize(drive->fd, drive->blockDevice);
            if (!size || *size == 0 || out == nullptr || outSize < sizeof(std::int64_t)) {
                SetLastError(size && *size != 0 ? win::ERROR_INSUFFICIENT_BUFFER : win::ERROR_INVALID_FUNCTION);
                return false;
            }
            const auto length = static_cast<std::int64_t>(*size);
            std::memcpy(out, &length, sizeof length);
            if (bytesReturned) *bytesReturned = sizeof length;
            return true;
        }
        case win::VWIN32_DIOC_DOS_INT25:
        case win::VWIN32_DIOC_DOS_INT26: SetLastError(win::ERROR_NOT_SUPPORTED); return false;
        default: SetLastError(win::ERROR_INVALID_FUNCTION); return false;
    }
}

bool PosixPlatform::WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) {
    if (written) *written = 0;
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    // Only a locked target has passed the size and mount checks.
    if (!(drive->held ? drive->locked : drive->claim.Held())) {
        SetLastError(win::ERROR_ACCESS_DENIED);
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    const off_t start = ::lseek(drive->fd, 0, SEEK_CUR);
    drive->readsMedium = false;
    drive->whole = false;
    drive->dirty = true;
    if (drive->held && held_ != nullptr) held_->readBack.clear();
    // Unbuffered, a chunk goes straight to the device and the write returns
    // once the device has it: on a floppy, once it is on the medium, so the
    // bar moves at the drive's pace without a sync after every chunk. One
    // flush at the end brings it to stable storage on a device that keeps a
    // cache (a loop device's file). Where the target takes no unbuffered
    // writes, or not of this alignment, the chunk goes through the cache
    // and is synced, as each chunk must be on the medium when it returns.
    const bool wasDirect = (::fcntl(drive->fd, F_GETFL) & O_DIRECT) != 0;
    const bool direct = drive->noBuffering && SetDirect(drive->fd, true);
    std::uint32_t done = 0;
    int err = 0;
    while (done < count) {
        ssize_t n = ::write(drive->fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EINVAL && direct && done == 0) {
            SetDirect(drive->fd, false);
            n = ::write(drive->fd, bytes, count);
            if (n < 0 && errno == EINTR) continue;
        }
        if (n <= 0) {
            err = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::uint32_t>(n);
    }
    const bool unbuffered = direct && (::fcntl(drive->fd, F_GETFL) & O_DIRECT) != 0;
    if (direct) SetDirect(drive->fd, wasDirect);
    if (err == 0 && drive->writeThrough && !unbuffered && ::fdatasync(drive->fd) != 0) {
        err = errno;
        done = 0;
    }
    if (err == 0) {
        if (written) *written = done;
        return true;
    }
    // A device of fixed size has no space to run out of within it: a write
    // refused so is its backing store failing it (a loop device's full file
    // system), the I/O error the same write meets at its sync through the cache.
    if (drive->blockDevice && err == ENOSPC) err = EIO;
    return ChunkRefused(*drive, start, bytes, count, done, err, written);
}

bool PosixPlatform::ChunkRefused(Drive& drive, off_t start, const char* bytes, std::uint32_t count, std::uint32_t done,
                                 int err, std::uint32_t* written) {
    const posix::TargetClaim* claim = ClaimOf(drive);
    const std::uint32_t fault = claim ? claim->FaultOf(err) : WindowsErrorFromErrno(err);
    if (!drive.blockDevice || fault != win::ERROR_IO_DEVICE || start < 0) {
        SetWriteFault(drive, fault, err);
        if (written) *written = done;
        return false;
    }
    // The disk itself refused: find the sector, so that the report names it.
    const std::optional<std::uint32_t> taken = BytesBeforeBadSector(drive.fd, start, bytes, count);
    if (!taken) {
        // Every sector went on, one at a time.
        ::lseek(drive.fd, start + static_cast<off_t>(count), SEEK_SET);
        if (written) *written = count;
        return true;
    }
    drive.failed = true;
    drive.whole = false;
    SetLastError(fault, posix::BadSectorReason(drive.path, (static_cast<std::uint64_t>(start) + *taken) / 512 + 1));
    if (written) *written = *taken;
    return false;
}

bool PosixPlatform::FlushFileBuffers(RawHandle handle) {
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    if (::fdatasync(drive->fd) != 0) {
        SetWriteError(*drive, errno);
        return false;
    }
    drive->whole = !drive->failed;
    drive->dirty = false;
    if (drive->noBuffering) {
        posix::DropCache(drive->fd, drive->blockDevice);
        drive->readsMedium = true;
        // O_DIRECT reads bypass the cache altogether where the target
        // supports them; elsewhere the cache was just let go.
        const int flags = ::fcntl(drive->fd, F_GETFL);
        drive->direct = flags >= 0 && ::fcntl(drive->fd, F_SETFL, flags | O_DIRECT) == 0;
        // A file's medium is its file system's blocks; a device's, its sectors.
        int sectorSize = 0;
        drive->directAlign = 4096;
        if (drive->blockDevice && ::ioctl(drive->fd, BLKSSZGET, &sectorSize) == 0 && sectorSize >= 512 &&
            sectorSize <= 4096)
            drive->directAlign = static_cast<std::size_t>(sectorSize);
    }
    return true;
}

bool PosixPlatform::SetFilePointer(RawHandle handle, std::uint64_t offset) {
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    if (::lseek(drive->fd, static_cast<off_t>(offset), SEEK_SET) < 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

bool PosixPlatform::ReadFile(RawHandle handle, void* buffer, std::uint32_t count, std::uint32_t* read) {
    if (read) *read = 0;
    Drive* drive = FindDrive(handle);
    if (!drive) return false;
    // O_DIRECT wants the buffer, the length and the position aligned to the
    // device's block; reading just the blocks that hold the range into our
    // own buffer meets that whatever the caller passes, and never touches a
    // block outside the range (a bad one there is not this read's).
    const off_t position = ::lseek(drive->fd, 0, SEEK_CUR);
    if (position < 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    const auto align = static_cast<off_t>(drive->directAlign);
    const bool bounce = drive->direct && (position % align != 0 || count % align != 0 ||
                                          reinterpret_cast<std::uintptr_t>(buffer) % kDirectBufferAlign != 0);
    const off_t from = bounce ? position / align * align : position;
    const off_t end = bounce ? (position + static_cast<off_t>(count) + align - 1) / align * align
                             : position + static_cast<off_t>(count);
    const auto want = static_cast<std::size_t>(end - from);
    unsigned char* into = static_cast<unsigned char*>(buffer);
    unsigned char* own = nullptr;
    if (bounce) {
        own = static_cast<unsigned char*>(::operator new(want, std::align_val_t(kDirectBufferAlign)));
        into = own;
    }
    std::size_t done = 0;
    int err = 0;
    while (done < want) {
        const ssize_t n = ::pread(drive->fd, into + done, want - done, from + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    std::size_t got = done;
    if (bounce) {
        const auto skip = static_cast<std::size_t>(position - from);
        got = done > skip ? std::min<std::size_t>(done - skip, count) : 0;
        std::memcpy(buffer, own + skip, got);
        ::operator delete(own, std::align_val_t(kDirectBufferAlign));
    }
    if (err != 0 && got < count) {
        const posix::TargetClaim* claim = ClaimOf(*drive);
        const std::uint32_t code = claim ? claim->FaultOf(err) : WindowsErrorFromErrno(err);
        SetLastError(code, posix::FaultReason(drive->path, code));
        return false;
    }
    ::lseek(drive->fd, position + static_cast<off_t>(got), SEEK_SET);
    if (read) *read = static_cast<std::uint32_t>(got);
    // The medium's bytes in order from the start, as the image's read-back reads them.
    if (drive->held && drive->readsMedium && held_ != nullptr &&
        static_cast<std::size_t>(position) == held_->readBack.size()) {
        // The whole target is read back in the end: room for it at once.
        if (held_->readBack.empty())
            if (const auto size = posix::TargetSize(drive->fd, drive->blockDevice)) held_->readBack.reserve(*size);
        held_->readBack.append(static_cast<const char*>(buffer), got);
    }
    return true;
}

bool PosixPlatform::CloseHandle(RawHandle handle) {
    auto found = drives_.find(handle);
    if (found == drives_.end()) {
        SetLastError(win::ERROR_INVALID_HANDLE);
        return false;
    }
    // A file made for this write that did not take the image whole is no floppy anyone can use.
    const bool remove = found->second.created && !found->second.whole;
    if (found->second.held) {
        // The descriptor goes on serving the build, with the page cache again.
        const int flags = ::fcntl(found->second.fd, F_GETFL);
        if (flags >= 0) ::fcntl(found->second.fd, F_SETFL, flags & ~O_DIRECT);
        if (held_ != nullptr) held_->whole = !remove;
        drives_.erase(found);
        if (remove) RemoveCreatedTarget();
        return true;
    }
    const int rc = ::close(found->second.fd);
    const int err = errno;
    drives_.erase(found);
    if (remove) RemoveCreatedTarget();
    if (rc != 0) {
        SetLastErrorFromErrno(err);
        return false;
    }
    return true;
}

// Drive A: kept from the first write of a build to its last read-back.
class PosixPlatform::Hold final : public DriveHold {
public:
    Hold(PosixPlatform& platform, HeldTarget target) : platform_(platform), target_(std::move(target)) {
        platform_.held_ = &target_;
    }
    ~Hold() override {
        platform_.held_ = nullptr;
        target_.claim.Release();
        ::close(target_.fd);
        // A file made for this build that never took the image whole is no floppy anyone can use.
        if (target_.created && !target_.whole) platform_.RemoveCreatedTarget();
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    PosixPlatform& platform_;
    HeldTarget target_;
};

std::unique_ptr<DriveHold> PosixPlatform::HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal,
                                                     DriveUse use) {
    refusal = DriveHoldRefusal{};
    HeldTarget target;
    target.path = DriveATargetOf(drive);
    if (use == DriveUse::Read) {
        // As a read of the floppy's files opens it by itself: nothing made, nothing written.
        target.fd = posix::OpenTargetByName(target.path, O_RDONLY);
        if (target.fd < 0)
            SetDriveFault(errno == ENOENT ? win::ERROR_NOT_READY : WindowsErrorFromErrno(errno), target.path);
    } else {
        target.fd = OpenDriveA(target.path, target.blockDevice, target.created);
    }
    if (target.fd < 0) {
        refusal.Code = lastError_;
        return nullptr;
    }
    refusal.Opened = true;
    const posix::TargetUse claimed = use == DriveUse::Read ? posix::TargetUse::VolumeRead : posix::TargetUse::RawWrite;
    if (std::uint32_t code = target.claim.Take(target.fd, claimed)) {
        if (use == DriveUse::Read)
            SetDriveFault(code, target.path);
        else
            SetLastError(code, posix::ClaimReason(target.path, target.fd, code));
        ::close(target.fd);
        refusal.Code = code;
        return nullptr;
    }
    return std::make_unique<Hold>(*this, std::move(target));
}

}  // namespace tamrix
