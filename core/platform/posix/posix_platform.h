// SPDX-License-Identifier: GPL-3.0-or-later
// The platform as a Linux user runs it. Drive A: is a file or block device:
// the one a drive value names (chosen in the window or by tamrix-mkdisk
// --drive), else TAMRIX_DRIVE_A, else /dev/fd0. Files on "a:\..." are read
// out of the FAT volume of the target held for a build (else of the
// system's drive A:) with mtools.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/posix/posix_drivea.h"
#include "platform/posix/posix_target.h"

namespace tamrix {

namespace posix {
class CheckedVolume;
}

class PosixPlatform final : public Platform {
public:
    PosixPlatform() = default;
    ~PosixPlatform() override;
    PosixPlatform(const PosixPlatform&) = delete;
    PosixPlatform& operator=(const PosixPlatform&) = delete;

    std::optional<std::string> TempFolder() override;
    std::string ExecutablePath() override;
    std::string NativePath(const std::string& path) override;
    std::optional<std::string> UnusableFolderName(WorkingFolder folder) override;
    void ProtectInstallation(const std::string& folder) override;

    bool FileExists(const std::string& path) override;
    std::optional<FileInfo> FileLookup(const std::string& path) override;
    std::unique_ptr<PlatformFile> OpenRead(const std::string& path) override;
    std::unique_ptr<PlatformFile> OpenReadInside(const std::string& folder, const std::string& path) override;
    std::unique_ptr<PlatformFile> CreateNew(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    void Sleep(std::uint32_t milliseconds) override;

    std::optional<std::string> MakeRunFolder(const std::string& parent) override;
    std::vector<std::string> DeadRunFolders(const std::string& parent) override;
    bool RemoveRunFolder(const std::string& folder) override;

    bool GetVersionExA(OSVersionInfoA& info) override;
    RawHandle CreateFileA(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                          std::uint32_t flagsAndAttributes) override;
    bool DeviceIoControl(RawHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                         std::uint32_t outSize, std::uint32_t* bytesReturned) override;
    bool WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) override;
    bool ReadFile(RawHandle handle, void* buffer, std::uint32_t count, std::uint32_t* read) override;
    bool SetFilePointer(RawHandle handle, std::uint64_t offset) override;
    bool FlushFileBuffers(RawHandle handle) override;
    bool CloseHandle(RawHandle handle) override;
    std::uint32_t GetLastError() override;
    std::string LastErrorReason() override { return lastReason_; }
    std::unique_ptr<DriveHold> HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal, DriveUse use) override;
    bool StillOnDriveA(const std::string& floppyPath) override;
    VolumeRead ReadDriveAVolume(std::string& volume) override;
    VolumeRead ReadDriveAFileSystem(std::string& volume) override;

    // The last error and its reason, set by every call of this class that fails.
    void SetLastError(std::uint32_t code, std::string reason = {}) {
        lastError_ = code;
        lastReason_ = std::move(reason);
    }
    void SetLastErrorFromErrno(int err);

private:
    // An open drive A: target.
    struct Drive {
        int fd = -1;
        bool blockDevice = false;
        bool writeThrough = false;       // FILE_FLAG_WRITE_THROUGH: each write is on the medium when it returns
        bool noBuffering = false;        // FILE_FLAG_NO_BUFFERING: reads after a flush come from the medium
        bool direct = false;             // O_DIRECT is on for the reads
        std::size_t directAlign = 4096;  // what O_DIRECT reads must be aligned to
        bool claimed = false;            // it was locked at least once, so it may hold our writes
        bool created = false;            // this handle made the file: it goes again unless the image went on whole
        bool failed = false;             // a write to it, or bringing one to the medium, failed
        bool whole = false;              // everything written is on the medium, and nothing failed
        bool dirty = false;              // written since the last flush
        bool held = false;               // the descriptor is the build's hold, not this handle's
        bool locked = false;             // locked, on a held descriptor
        bool readsMedium = false;        // flushed with the cache let go: reads come from the medium
        std::string path;                // native path of the target
        posix::TargetClaim claim;        // held exactly while the target is locked
    };

    // Drive A: as a build holds it.
    struct HeldTarget {
        int fd = -1;
        bool blockDevice = false;
        bool created = false;  // the build made the file
        bool whole = false;    // the image went onto it whole
        std::string path;
        posix::TargetClaim claim;
        // The target as it was read back from its medium after the last raw
        // write, from the start on: once it is whole, the read-back of the
        // files does not read the disk again.
        std::string readBack;
    };
    class Hold;

    std::optional<std::string> NativeTempFolder();
    std::optional<std::string> NativeExecutablePath();
    std::unique_ptr<PlatformFile> OpenFloppyFile(const std::string& floppyPath);
    // Drive A:'s volume read from the medium, through the build's hold or
    // checked and claimed for reading; nothing, with the error set, when it
    // cannot be read.
    std::unique_ptr<posix::CheckedVolume> VolumeFromMedium();
    // The fault that ends the use of the held target when its disk was taken
    // out or changed, or its drive unplugged, since it was claimed; 0 while
    // the drive holds the disk it held.
    std::uint32_t HeldDiskFault() const;
    // Opens drive A: by its name for reading and writing, creating a virtual
    // floppy where one may be made; -1 with the last error set.
    int OpenDriveA(const std::string& path, bool& blockDevice, bool& created);
    // The build's hold when it is of this target.
    HeldTarget* HeldFor(const std::string& path);
    // The target "a:\..." reaches: the held one, else the system's drive A:.
    std::string FloppyTarget() const;
    // A new virtual floppy that this platform made as drive A: (open as `fd`
    // under `path`, its native name), so that a failed or interrupted build
    // can take it away again instead of leaving a half-written file.
    void RecordCreatedTarget(int fd, const std::string& path);
    // Removes the file recorded, when its name still leads to that very
    // file, and forgets it; true when it was removed.
    bool RemoveCreatedTarget();
    // The claim the drive is held under, when it is.
    const posix::TargetClaim* ClaimOf(const Drive& drive) const;
    bool LockDrive(Drive& drive);
    // A write to the drive, or bringing it to the medium, failed with `err`.
    void SetWriteError(Drive& drive, int err);
    // The same, where the drive already told the Windows error `code`.
    void SetWriteFault(Drive& drive, std::uint32_t code, int err);
    // Drive A: could not be read, or no longer holds its disk, with `code`;
    // a disk changed or taken out, or a drive unplugged, gets its reason.
    void SetDriveFault(std::uint32_t code, const std::string& target = {});
    // A write of `count` bytes from `start` that failed with `err` after
    // `done` of them: sets the error, and for a bad sector how far it got.
    // True when the chunk went on after all, sector by sector.
    bool ChunkRefused(Drive& drive, off_t start, const char* bytes, std::uint32_t count, std::uint32_t done, int err,
                      std::uint32_t* written);
    bool UnlockDrive(Drive& drive);
    Drive* FindDrive(RawHandle handle);

    std::uint32_t lastError_ = 0;
    std::string lastReason_;
    HeldTarget* held_ = nullptr;
    // The file RecordCreatedTarget noted, by name and by identity.
    struct CreatedTarget {
        std::string path;
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::optional<CreatedTarget> created_;
    std::map<RawHandle, Drive> drives_;
    RawHandle nextHandle_ = 0x100;
};

// Windows error number for an errno value.
std::uint32_t WindowsErrorFromErrno(int err);

// True for a program path on the floppy ("a:\..." in either case).
bool IsFloppyPath(const std::string& path);

// Largest target the raw-disk lock accepts (two 1.44 MB floppies' worth).
inline constexpr long long kLargestFloppyTarget = 2949120;

}  // namespace tamrix
