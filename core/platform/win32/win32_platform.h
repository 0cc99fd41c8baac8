// SPDX-License-Identifier: GPL-3.0-or-later
// The platform on Windows: every call is the real Win32 one, with names
// taken as UTF-8 and handed to the system's wide calls, and every failure of
// the floppy code given its reason in words.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tamrix {

class Win32Platform final : public Platform {
public:
    std::optional<std::string> TempFolder() override;
    void ProtectInstallation(const std::string& folder) override { installation_ = folder; }
    std::string ExecutablePath() override;
    std::string NativePath(const std::string& path) override;

    bool FileExists(const std::string& path) override;
    std::optional<FileInfo> FileLookup(const std::string& path) override;
    std::unique_ptr<PlatformFile> OpenRead(const std::string& path) override;
    std::unique_ptr<PlatformFile> OpenReadInside(const std::string& folder, const std::string& path) override;
    std::unique_ptr<PlatformFile> CreateNew(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
    void Sleep(std::uint32_t milliseconds) override;

    std::optional<std::string> MakeRunFolder(const std::string& parent) override;
    std::vector<std::string> DeadRunFolders(const std::string& parent) override;
    // Removes an empty folder only, so the files the run put there must be deleted first;
    // otherwise it returns false.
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
    std::unique_ptr<DriveHold> HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal, DriveUse use) override;
    VolumeRead ReadDriveAVolume(std::string& volume) override;

private:
    class Hold;
    // Where a path on "a:" goes while `held_` is another drive ("b:\...").
    std::string OnHeldDrive(const std::string& path) const;
    // The image file held as drive A:, empty while none is.
    std::string HeldImage() const;
    // Whether the handle is the raw device of the drive letter held.
    bool IsHeldDrive(RawHandle handle) const;

    std::string installation_;  // the folder drive A: is kept off
    std::string held_;          // the drive value a build or a read holds, empty while none does
    // The held drive's disk as its raw device gave it back since the last
    // write, from the start on: once it is whole, the files' read-back finds
    // them there rather than reading the disk again through the volume.
    std::string readBack_;
    std::uint64_t rawPosition_ = 0;  // where the next raw read of the held drive starts
};

}  // namespace tamrix
