// SPDX-License-Identifier: GPL-3.0-or-later
// The system's own platform as the installed program sees it: its
// executable in a chosen folder, and no pauses, so a whole build runs at
// the speed of its work.
#pragma once

#include <string>
#include <utility>

#include "platform/platform.h"

namespace tamrix::test {

// Passes nearly every platform call straight to the system's platform, with the same arguments and
// the same result, and replaces just two answers: where the executable lies and how long a pause
// lasts. Files, run folders and raw drive calls therefore act on the real system, and nothing is
// recorded or simulated as in FakePlatform. A virtual function of Platform that has no override
// here gets the base class's answer, so a new one needs its own forwarding line to reach the real
// platform.
class InstalledPlatform final : public Platform {
public:
    // executablePath in the program's path form.
    explicit InstalledPlatform(std::string executablePath) : executable_(std::move(executablePath)) {}

    std::string ExecutablePath() override { return executable_; }
    // Returns at once whatever the time asked for, so code that pauses between tries goes on to
    // the next with no time passed.
    void Sleep(std::uint32_t) override {}

    std::optional<std::string> TempFolder() override { return real().TempFolder(); }
    void ProtectInstallation(const std::string& folder) override { real().ProtectInstallation(folder); }
    std::string NativePath(const std::string& path) override { return real().NativePath(path); }
    bool FileExists(const std::string& path) override { return real().FileExists(path); }
    std::optional<FileInfo> FileLookup(const std::string& path) override { return real().FileLookup(path); }
    std::unique_ptr<PlatformFile> OpenRead(const std::string& path) override { return real().OpenRead(path); }
    std::unique_ptr<PlatformFile> CreateNew(const std::string& path) override { return real().CreateNew(path); }
    bool DeleteFile(const std::string& path) override { return real().DeleteFile(path); }
    std::optional<std::string> MakeRunFolder(const std::string& parent) override {
        return real().MakeRunFolder(parent);
    }
    std::vector<std::string> DeadRunFolders(const std::string& parent) override {
        return real().DeadRunFolders(parent);
    }
    bool RemoveRunFolder(const std::string& folder) override { return real().RemoveRunFolder(folder); }
    bool GetVersionExA(OSVersionInfoA& info) override { return real().GetVersionExA(info); }
    // The handle comes from the real platform and means something only there; it goes back
    // unchanged through the calls below, and the caller still has to end it with CloseHandle.
    RawHandle CreateFileA(const std::string& name, std::uint32_t access, std::uint32_t share, std::uint32_t disposition,
                          std::uint32_t flags) override {
        return real().CreateFileA(name, access, share, disposition, flags);
    }
    bool DeviceIoControl(RawHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                         std::uint32_t outSize, std::uint32_t* bytesReturned) override {
        return real().DeviceIoControl(handle, code, in, inSize, out, outSize, bytesReturned);
    }
    bool WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) override {
        return real().WriteFile(handle, data, count, written);
    }
    bool ReadFile(RawHandle handle, void* buffer, std::uint32_t count, std::uint32_t* read) override {
        return real().ReadFile(handle, buffer, count, read);
    }
    bool SetFilePointer(RawHandle handle, std::uint64_t offset) override {
        return real().SetFilePointer(handle, offset);
    }
    bool FlushFileBuffers(RawHandle handle) override { return real().FlushFileBuffers(handle); }
    bool CloseHandle(RawHandle handle) override { return real().CloseHandle(handle); }
    // Reads the real platform's error, so ask right after the call that failed: another forwarded
    // call in between may replace the code.
    std::uint32_t GetLastError() override { return real().GetLastError(); }
    std::string LastErrorReason() override { return real().LastErrorReason(); }
    // The hold goes to the caller unwrapped, and its lifetime is the caller's to decide; a refusal
    // is written straight into the caller's object.
    std::unique_ptr<DriveHold> HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal, DriveUse use) override {
        return real().HoldDriveA(drive, refusal, use);
    }
    VolumeRead ReadDriveAVolume(std::string& volume) override { return real().ReadDriveAVolume(volume); }

private:
    // No instance keeps a platform of its own, so two of them differ only in executable_.
    static Platform& real() { return SystemPlatform(); }
    std::string executable_;
};

}  // namespace tamrix::test
