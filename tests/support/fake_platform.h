// SPDX-License-Identifier: GPL-3.0-or-later
// A platform for tests: records every call in order and answers as the test
// says. File calls go to the real platform of the system (tests use real
// scratch folders); the raw drive is a byte array in memory, the floppy's
// files ("a:\...") a map, and nothing waits.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace tamrix::test {

class FakePlatform : public Platform {
public:
    FakePlatform();
    ~FakePlatform() override;

    // --- what happened ---
    // One line per call, e.g. "CreateNew /x/a.tar", "Write /x/a.tar 10240",
    // "CreateFileA \\.\A: access=0xc0000000 share=3 disposition=3 flags=0x0",
    // "DeviceIoControl FSCTL_LOCK_VOLUME",
    // "DeviceIoControl VWIN32_DIOC_DOS_INT26 drive=0 sector=144 sectors=144",
    // "WriteFile 10240", "FlushFileBuffers", "SetFilePointer 10240",
    // "ReadFile 10240", "DeviceIoControl VWIN32_DIOC_DOS_INT25 drive=0 sector=0
    // sectors=144", "CloseHandle", "GetLastError". A call on a handle the
    // fake never gave out or has closed ends in " (bad handle)".
    const std::vector<std::string>& Calls() const { return calls_; }
    // The calls whose first word is one of these names.
    std::vector<std::string> CallsOf(const std::set<std::string>& functions) const;
    // CreateFileA, DeviceIoControl, WriteFile, FlushFileBuffers,
    // SetFilePointer, ReadFile, CloseHandle and GetLastError.
    std::vector<std::string> DeviceCalls() const;
    void ClearCalls() { calls_.clear(); }
    // Puts a line of the test's own into the record (say, a progress step).
    void Note(const std::string& line) { calls_.push_back(line); }

    // Everything written to the raw drive, by byte offset (NT writes at the
    // handle's position, INT 26h requests at sector x 512).
    const std::vector<unsigned char>& Disk() const { return disk_; }
    std::size_t OpenHandles() const { return handles_.size(); }
    // The files on the floppy ("a:\..." paths in lower case), with their
    // contents: those of the FAT volume the raw drive holds once a handle
    // that wrote it closes, as the system mounts it again, and those set
    // since. OpenRead of such a path reads them back.
    const std::map<std::string, std::string>& FloppyFiles() const { return floppy_; }
    // Puts a file on the floppy, or changes one there (as a bad disk would).
    void SetFloppyFile(const std::string& path, std::string contents) { floppy_[path] = std::move(contents); }

    // --- how it answers ---
    // Every raw-disk call that succeeds sets the last error to ERROR_SUCCESS,
    // so a code read too late shows as 0.
    // VER_PLATFORM_WIN32_NT (the default) or VER_PLATFORM_WIN32_WINDOWS.
    void SetPlatformId(std::uint32_t id) { platformId_ = id; }
    // Until set, the real TEMP; nothing means a missing TEMP.
    void SetTempFolder(std::optional<std::string> folder) {
        temp_ = std::move(folder);
        tempSet_ = true;
    }
    // Until set, the real one.
    void SetExecutablePath(std::string path) { executable_ = std::move(path); }
    // The folder's name as a system would report one its path form cannot
    // carry. Until set, none for a folder set above, else the real answer.
    void SetUnusableFolder(WorkingFolder folder, std::string name) { unusable_[folder] = std::move(name); }
    void FailCreateFileA(std::uint32_t error) { createFileError_ = error; }
    // The reason every failure carries from now on, as a platform that knows
    // why its calls fail ("" for one that does not, as until set).
    void SetFailureReason(std::string reason) { failureReason_ = std::move(reason); }
    // What IOCTL_DISK_GET_LENGTH_INFO tells (a 1.44 MB floppy until set);
    // nothing makes the request fail.
    void SetDiskSize(std::optional<std::uint64_t> bytes) { diskSize_ = bytes; }
    // FlushFileBuffers, or FSCTL_DISMOUNT_VOLUME, fails with this error.
    void FailFlush(std::uint32_t error) { flushError_ = error; }
    void FailDismount(std::uint32_t error) { dismountError_ = error; }
    // The sector of this index (0 for the first) reads back with its first
    // byte changed, as a medium that took the write badly.
    void ChangeOnReadBack(std::uint32_t sector) { changedSectors_.insert(sector); }
    // Every read that covers the sector of this index fails (ReadFile with
    // the error, INT 25h with the carry flag).
    void FailSectorRead(std::uint32_t sector, std::uint32_t error) { unreadableSectors_[sector] = error; }
    void RefuseLock(std::uint32_t error) { lockError_ = error; }
    // HoldDriveA is refused with this error, the drive opened or not.
    void RefuseHold(std::uint32_t error, bool opened) { holdRefusal_ = DriveHoldRefusal{opened, error}; }
    void RefuseUnlock(std::uint32_t error) { unlockError_ = error; }
    // Opens and locks the drive again after FailCreateFileA or RefuseLock.
    void AcceptDrive() {
        createFileError_.reset();
        lockError_.reset();
    }
    // The WriteFile call of this index (0 for the first) reports `written`
    // bytes; with an error it also fails and sets that last error.
    void CutDeviceWrite(std::size_t index, std::uint32_t written, std::uint32_t error = 0);
    // The INT 26h request of this index comes back with the carry flag set.
    void SetCarry(std::size_t index) { carry_.insert(index); }
    // The INT 26h request of this index fails as a call.
    void FailRequest(std::size_t index, std::uint32_t error) { requestErrors_[index] = error; }
    // The disk is found taken out or changed when the build looks for the
    // file `target` on it (StillOnDriveA fails with the error).
    void LoseDiskAt(const std::string& target, std::uint32_t error) { lostAt_[target] = error; }
    void FailCreateNew(const std::string& path, std::uint32_t error) { createErrors_[path] = error; }
    void FailOpenRead(const std::string& path, std::uint32_t error) { openErrors_[path] = error; }
    // A file created at `path` takes `limit` bytes in all; a write beyond
    // that comes up short.
    void CutFileWrites(const std::string& path, std::uint64_t limit) { writeLimits_[path] = limit; }
    // Reads of `path` fail once `after` bytes of it have been read.
    void FailFileReads(const std::string& path, std::uint64_t after) { readLimits_[path] = after; }
    // Close of a file created at `path` reports that data was lost.
    void FailFileClose(const std::string& path) { closeFailures_.insert(path); }

    // --- the platform ---
    std::optional<std::string> TempFolder() override;
    std::string ExecutablePath() override;
    std::string NativePath(const std::string& path) override;
    std::optional<std::string> UnusableFolderName(WorkingFolder folder) override;
    bool FileExists(const std::string& path) override;
    std::optional<FileInfo> FileLookup(const std::string& path) override;
    std::unique_ptr<PlatformFile> OpenRead(const std::string& path) override;
    std::unique_ptr<PlatformFile> CreateNew(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    void Sleep(std::uint32_t milliseconds) override;
    // The run folders are the real platform's, in the real TEMP folder given; only their making is recorded.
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
    std::string LastErrorReason() override;
    // Records "HoldDriveA", and "ReleaseDriveA" when the hold goes.
    std::unique_ptr<DriveHold> HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal, DriveUse use) override;
    // Records "StillOnDriveA a:\...".
    bool StillOnDriveA(const std::string& floppyPath) override;

    // Used by the fake's file objects.
    void Record(std::string line) { calls_.push_back(std::move(line)); }
    void SetLastError(std::uint32_t code) { lastError_ = code; }

private:
    struct Handle {
        std::string name;
        std::uint64_t position = 0;
        bool locked = false;
    };

    bool Fail(std::uint32_t code);
    void Succeed() { lastError_ = win::ERROR_SUCCESS; }
    void TakeSystemError();
    bool KnownHandle(RawHandle handle, std::string& line);
    bool SectorService(bool write, const std::string& prefix, void* in, std::uint32_t inSize, void* out,
                       std::uint32_t outSize);
    void Store(std::uint64_t offset, const void* data, std::size_t count);
    // The floppy's files become those of the volume the raw drive holds.
    void MountDisk();
    // Reads the disk as the medium gives it back; the error of the first
    // unreadable sector in the range, or 0.
    std::uint32_t Load(std::uint64_t offset, void* into, std::size_t count);

    std::vector<std::string> calls_;
    std::uint32_t lastError_ = 0;
    std::string failureReason_;
    std::uint32_t platformId_ = win::VER_PLATFORM_WIN32_NT;
    std::optional<std::string> temp_;
    bool tempSet_ = false;
    std::string executable_;
    std::map<WorkingFolder, std::string> unusable_;

    std::map<RawHandle, Handle> handles_;
    RawHandle nextHandle_ = 100;
    std::vector<unsigned char> disk_;
    std::size_t deviceWrites_ = 0;
    std::size_t requests_ = 0;
    std::map<std::string, std::string> floppy_;
    bool diskWritten_ = false;  // since the last MountDisk

    std::optional<std::uint32_t> createFileError_;
    std::optional<std::uint64_t> diskSize_ = 1474560;
    std::optional<std::uint32_t> flushError_;
    std::optional<std::uint32_t> dismountError_;
    std::set<std::uint32_t> changedSectors_;
    std::map<std::uint32_t, std::uint32_t> unreadableSectors_;
    std::optional<std::uint32_t> lockError_;
    std::optional<DriveHoldRefusal> holdRefusal_;
    std::optional<std::uint32_t> unlockError_;
    std::map<std::size_t, std::pair<std::uint32_t, std::uint32_t>> cutWrites_;
    std::set<std::size_t> carry_;
    std::map<std::size_t, std::uint32_t> requestErrors_;
    std::map<std::string, std::uint32_t> lostAt_;
    std::map<std::string, std::uint32_t> createErrors_;
    std::map<std::string, std::uint32_t> openErrors_;
    std::map<std::string, std::uint64_t> writeLimits_;
    std::map<std::string, std::uint64_t> readLimits_;
    std::set<std::string> closeFailures_;
};

}  // namespace tamrix::test
