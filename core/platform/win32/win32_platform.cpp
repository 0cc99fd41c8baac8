// SPDX-License-Identifier: GPL-3.0-or-later
// The Win32 calls behind the platform interface. platform.h is included
// before <windows.h>, whose macros of the same names would otherwise rewrite
// its declarations; below, the Windows names are the real ones.
#include "platform/win32/win32_platform.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwctype>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/fatimage.h"
#include "platform/win32/win32_imagedrive.h"
#include "platform/win32/win32_reasons.h"
#include "platform/win32/win32_text.h"

#include "platform/win32/win32_windows.h"
// After <windows.h>, which it needs.
#include <winioctl.h>
#undef DeleteFile

namespace tamrix {
namespace {

using win32::SystemName;
using win32::TargetAct;

// Carries out the platform interface with Windows calls, in two layers. Files opened by path
// become objects that own their handle, repeat partial transfers and close the handle at the end
// of their life. The raw calls further down convert a RawHandle on the way in or out, make one
// system call each and leave the closing to the caller. The reason for a failed call stays in the
// thread's last error, so GetLastError has to come before any other Windows call that may replace
// it.
HANDLE ToHandle(RawHandle handle) { return reinterpret_cast<HANDLE>(handle); }
RawHandle FromHandle(HANDLE handle) { return reinterpret_cast<RawHandle>(handle); }

// ReadFile and WriteFile take a 32-bit count, so a larger size_t would be cut off. At 1 GiB a
// call, a request for 3 GiB goes out in three full steps.
constexpr DWORD kLargestCall = 1u << 30;

// The reason of the last failure on this thread, beside the system's own
// last error.
thread_local std::string lastReason;

// Keeps the words of a failure that just happened; the system's last error
// stays the number it was, whatever finding the words took.
void Failed(const std::string& target, TargetAct act) {
    const DWORD code = ::GetLastError();
    lastReason = win32::ErrorReason(code, target, act);
    ::SetLastError(code);
}

// The names of the raw handles open, for the reasons of their failures,
// and which of them are image files standing as drive A:.
std::mutex namesLock;
std::map<RawHandle, std::string> handleNames;
std::map<RawHandle, bool> imageHandles;

bool IsImageHandle(RawHandle handle) {
    const std::lock_guard<std::mutex> guard(namesLock);
    return imageHandles.count(handle) != 0;
}

// A file read whole into memory, such as a file of an image's volume.
class MemoryFile final : public PlatformFile {
public:
    explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
    std::int64_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = std::min(count, bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return static_cast<std::int64_t>(n);
    }
    std::int64_t Write(const void*, std::size_t) override { return -1; }
    bool Close() override { return true; }

private:
    std::string bytes_;
    std::size_t at_ = 0;
};

// The whole of a file, or nothing with the last error set.
std::optional<std::string> ReadWhole(const std::string& path) {
    HANDLE file = ::CreateFileW(SystemName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD code = ::GetLastError();
            ::CloseHandle(file);
            ::SetLastError(code);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
        if (bytes.size() > kFloppySizes[2]) break;
    }
    ::CloseHandle(file);
    return bytes;
}

std::string NameOf(RawHandle handle) {
    const std::lock_guard<std::mutex> guard(namesLock);
    const auto it = handleNames.find(handle);
    return it == handleNames.end() ? std::string() : it->second;
}

class Win32File final : public PlatformFile {
public:
    Win32File(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
    ~Win32File() override { Close(); }

    std::int64_t Read(void* buffer, std::size_t count) override {
        if (handle_ == INVALID_HANDLE_VALUE) return -1;
        std::size_t done = 0;
        auto* bytes = static_cast<char*>(buffer);
        while (done < count) {
            DWORD got = 0;
            const DWORD ask = count - done > kLargestCall ? kLargestCall : static_cast<DWORD>(count - done);
            if (!::ReadFile(handle_, bytes + done, ask, &got, nullptr)) {
                Failed(name_, TargetAct::Read);
                return done > 0 ? std::int64_t(done) : -1;
            }
            if (got == 0) break;
            done += got;
        }
        return static_cast<std::int64_t>(done);
    }

    std::int64_t Write(const void* data, std::size_t count) override {
        if (handle_ == INVALID_HANDLE_VALUE) return -1;
        std::size_t done = 0;
        const auto* bytes = static_cast<const char*>(data);
        while (done < count) {
            DWORD put = 0;
            const DWORD ask = count - done > kLargestCall ? kLargestCall : static_cast<DWORD>(count - done);
            if (!::WriteFile(handle_, bytes + done, ask, &put, nullptr) || put == 0) {
                failed_ = true;
                Failed(name_, TargetAct::Write);
                return done > 0 || ::GetLastError() == ERROR_DISK_FULL ? std::int64_t(done) : -1;
            }
            done += put;
        }
        return static_cast<std::int64_t>(done);
    }

    bool Close() override {
        if (handle_ != INVALID_HANDLE_VALUE) {
            if (!::CloseHandle(handle_)) {
                failed_ = true;
                Failed(name_, TargetAct::Write);
            }
            handle_ = INVALID_HANDLE_VALUE;
        }
        return !failed_;
    }

    HANDLE Handle() const { return handle_; }

private:
    HANDLE handle_;
    std::string name_;
    bool failed_ = false;
};

// Every path is joined from the temporary folder; a relative one would
// follow whatever folder a later call happens to run in.
std::string FullPath(const std::string& path) {
    const std::wstring wide = win32::Wide(path);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (n == 0) return path;
        if (n < buffer.size()) return win32::Utf8(std::wstring(buffer.data(), n));
        buffer.resize(n + 1);
    }
}

// A file on a drive that is not there at all fails as "path not found",
// which the program takes for a file that is missing from a disk: it is
// told as the drive's fault instead.
void NoteMissingDrive(const std::string& path) {
    const DWORD code = ::GetLastError();
    if (code != ERROR_PATH_NOT_FOUND && code != ERROR_FILE_NOT_FOUND) return;
    const char letter = win32::DriveLetterOf(path);
    ::SetLastError(letter != 0 && !win32::DriveExists(letter) ? ERROR_NOT_READY : code);
}

}  // namespace

std::optional<std::string> Win32Platform::TempFolder() {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD n = ::GetEnvironmentVariableW(L"TEMP", buffer.data(), size);
        if (n == 0) return std::nullopt;  // missing or empty
        // A value that does not fit comes back as the size it needs.
        if (n < size) return FullPath(win32::Utf8(std::wstring(buffer.data(), n)));
        buffer.resize(n + 1);
    }
}

std::string Win32Platform::ExecutablePath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), size);
        if (n == 0) return {};
        if (n < size) {
            std::string path = win32::Utf8(std::wstring(buffer.data(), n));
            // A program started from a long path is named in the long form.
            if (path.rfind("\\\\?\\", 0) == 0 && path.rfind("\\\\?\\UNC\\", 0) != 0) path.erase(0, 4);
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string Win32Platform::NativePath(const std::string& path) { return path; }

bool Win32Platform::FileExists(const std::string& floppyOrFile) {
    if (!HeldImage().empty() && win32::IsFloppyPath(floppyOrFile)) return OpenRead(floppyOrFile) != nullptr;
    const std::string path = OnHeldDrive(floppyOrFile);
    const DWORD attributes = ::GetFileAttributesW(SystemName(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<FileInfo> Win32Platform::FileLookup(const std::string& floppyOrFile) {
    // A file of an image's volume has no attributes of the system's; its read tells its length.
    if (!HeldImage().empty() && win32::IsFloppyPath(floppyOrFile)) return std::nullopt;
    const std::string path = OnHeldDrive(floppyOrFile);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(SystemName(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // FILETIME counts 100 ns steps since 1601-01-01 UTC.
    constexpr std::uint64_t kUnixEpoch = 116444736000000000ull;
    const std::uint64_t stamp =
        (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    FileInfo info;
    info.Length = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    info.LastWriteUnix = (static_cast<std::int64_t>(stamp) - static_cast<std::int64_t>(kUnixEpoch)) / 10000000;
    return info;
}

std::unique_ptr<PlatformFile> Win32Platform::OpenRead(const std::string& floppyOrFile) {
    if (const std::string image = HeldImage(); !image.empty() && win32::IsFloppyPath(floppyOrFile)) {
        const std::optional<std::string> volume = ReadWhole(image);
        if (!volume) {
            Failed(image, TargetAct::Read);
            return nullptr;
        }
        std::string bytes;
        if (const std::uint32_t code = fatimage::ReadFatFile(*volume, floppyOrFile, bytes); code != ERROR_SUCCESS) {
            ::SetLastError(code);
            Failed(floppyOrFile, TargetAct::Read);
            return nullptr;
        }
        return std::make_unique<MemoryFile>(std::move(bytes));
    }
    const std::string path = OnHeldDrive(floppyOrFile);
    HANDLE handle = ::CreateFileW(SystemName(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        NoteMissingDrive(path);
        Failed(path, TargetAct::Read);
        return nullptr;
    }
    // A pipe or a device named like a file is no file to read.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        ::CloseHandle(handle);
        lastReason = path + " is a device or a pipe, not a file.";
        ::SetLastError(ERROR_CANT_ACCESS_FILE);
        return nullptr;
    }
    return std::make_unique<Win32File>(handle, path);
}

std::unique_ptr<PlatformFile> Win32Platform::CreateNew(const std::string& path) {
    const std::wstring name = SystemName(path);
    // Delete, then CREATE_NEW: a file that appears in between is never opened.
    if (!::DeleteFileW(name.c_str()) && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
        Failed(path, TargetAct::Open);
        return nullptr;
    }
    HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        NoteMissingDrive(path);
        Failed(path, TargetAct::Open);
        return nullptr;
    }
    return std::make_unique<Win32File>(handle, path);
}

bool Win32Platform::DeleteFile(const std::string& path) {
    if (::DeleteFileW(SystemName(path).c_str())) return true;
    Failed(path, TargetAct::Write);
    return false;
}

void Win32Platform::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// Windows reads the record's size field to tell which layout it was given, so the caller fills
// that in first.
bool Win32Platform::GetVersionExA(OSVersionInfoA& info) {
    // The layouts are the same (checked in win32_constants.cpp).
    return ::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != 0;
}
#pragma GCC diagnostic pop

RawHandle Win32Platform::CreateFileA(const std::string& name, std::uint32_t access, std::uint32_t share,
                                     std::uint32_t disposition, std::uint32_t flagsAndAttributes) {
    // An image file in place of a drive is opened as the file, made when it
    // is not there yet, and written through the system's cache.
    const std::optional<std::string> image = win32::ImageOfRawName(name);
    if (image) {
        if (const auto refused = win32::ImageRefusal(*image, installation_)) {
            lastReason = refused->Reason;
            ::SetLastError(refused->Code);
            return FromHandle(INVALID_HANDLE_VALUE);
        }
        if ((access & GENERIC_WRITE) != 0 && disposition == OPEN_EXISTING) disposition = OPEN_ALWAYS;
        flagsAndAttributes &= ~DWORD{FILE_FLAG_NO_BUFFERING};
    }
    const std::string shown = image ? *image : name;
    const RawHandle handle = FromHandle(
        ::CreateFileW(SystemName(shown).c_str(), access, share, nullptr, disposition, flagsAndAttributes, nullptr));
    if (handle == FromHandle(INVALID_HANDLE_VALUE)) {
        Failed(image ? *image : name, TargetAct::Open);
        return handle;
    }
    const std::lock_guard<std::mutex> guard(namesLock);
    handleNames[handle] = shown;
    if (image) imageHandles[handle] = true;
    return handle;
}

bool Win32Platform::DeviceIoControl(RawHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                                    std::uint32_t outSize, std::uint32_t* bytesReturned) {
    // A file has no volume to lock or dismount: the hold keeps it, and its
    // length is no disk's.
    if (IsImageHandle(handle)) {
        if (bytesReturned) *bytesReturned = 0;
        if (code == FSCTL_LOCK_VOLUME || code == FSCTL_UNLOCK_VOLUME || code == FSCTL_DISMOUNT_VOLUME) return true;
        ::SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
    // Without an OVERLAPPED record Windows needs somewhere to put the count.
    DWORD returned = 0;
    const BOOL ok = ::DeviceIoControl(ToHandle(handle), code, in, inSize, out, outSize, &returned, nullptr);
    if (bytesReturned) *bytesReturned = returned;
    if (!ok) Failed(NameOf(handle), code == IOCTL_DISK_GET_LENGTH_INFO ? TargetAct::Read : TargetAct::Claim);
    return ok != 0;
}

bool Win32Platform::IsHeldDrive(RawHandle handle) const {
    return win32::IsDriveLetter(held_) && NameOf(handle) == RawDriveName(held_);
}

bool Win32Platform::WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) {
    if (IsHeldDrive(handle)) readBack_.clear();
    DWORD put = 0;
    const BOOL ok = ::WriteFile(ToHandle(handle), data, count, &put, nullptr);
    if (written) *written = put;
    if (!ok) Failed(NameOf(handle), TargetAct::Write);
    return ok != 0;
}

bool Win32Platform::ReadFile(RawHandle handle, void* buffer, std::uint32_t count, std::uint32_t* read) {
    DWORD got = 0;
    const BOOL ok = ::ReadFile(ToHandle(handle), buffer, count, &got, nullptr);
    if (read) *read = got;
    if (!ok) Failed(NameOf(handle), TargetAct::Read);
    // The medium's bytes in order from the start, as the image's read-back reads them.
    if (ok && IsHeldDrive(handle)) {
        if (rawPosition_ == readBack_.size()) readBack_.append(static_cast<const char*>(buffer), got);
        rawPosition_ += got;
    }
    return ok != 0;
}

bool Win32Platform::SetFilePointer(RawHandle handle, std::uint64_t offset) {
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(offset);
    const BOOL ok = ::SetFilePointerEx(ToHandle(handle), distance, nullptr, FILE_BEGIN);
    if (!ok) Failed(NameOf(handle), TargetAct::Read);
    if (ok && IsHeldDrive(handle)) rawPosition_ = offset;
    return ok != 0;
}

bool Win32Platform::FlushFileBuffers(RawHandle handle) {
    const BOOL ok = ::FlushFileBuffers(ToHandle(handle));
    if (!ok) Failed(NameOf(handle), TargetAct::Write);
    return ok != 0;
}

bool Win32Platform::CloseHandle(RawHandle handle) {
    {
        const std::lock_guard<std::mutex> guard(namesLock);
        handleNames.erase(handle);
        imageHandles.erase(handle);
    }
    return ::CloseHandle(ToHandle(handle)) != 0;
}

std::uint32_t Win32Platform::GetLastError() { return ::GetLastError(); }

std::string Win32Platform::LastErrorReason() { return lastReason; }

// Drive A: held for a build or a read: a drive letter needs nothing kept
// (the system locks the volume for the raw write), an image file is held
// open so that nobody may delete or rename it in between.
class Win32Platform::Hold final : public DriveHold {
public:
    Hold(Win32Platform& platform, const std::string& drive, HANDLE claim)
        : platform_(platform), claim_(claim), previous_(platform.held_) {
        platform.held_ = drive;
        platform.readBack_.clear();
    }
    ~Hold() override {
        platform_.held_ = previous_;
        platform_.readBack_.clear();
        if (claim_ != INVALID_HANDLE_VALUE) ::CloseHandle(claim_);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    Win32Platform& platform_;
    HANDLE claim_;
    std::string previous_;
};

std::unique_ptr<DriveHold> Win32Platform::HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal,
                                                     DriveUse use) {
    refusal = DriveHoldRefusal{};
    if (win32::IsDriveLetter(drive)) return std::make_unique<Hold>(*this, drive, INVALID_HANDLE_VALUE);
    if (const auto refused = win32::ImageRefusal(drive, installation_)) {
        lastReason = refused->Reason;
        refusal.Code = refused->Code;
        ::SetLastError(refused->Code);
        return nullptr;
    }
    const bool build = use == DriveUse::Build;
    HANDLE claim = ::CreateFileW(SystemName(drive).c_str(), build ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, build ? OPEN_ALWAYS : OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (claim == INVALID_HANDLE_VALUE) {
        Failed(drive, build ? TargetAct::Open : TargetAct::Read);
        refusal.Code = ::GetLastError();
        return nullptr;
    }
    refusal.Opened = true;
    return std::make_unique<Hold>(*this, drive, claim);
}

VolumeRead Win32Platform::ReadDriveAVolume(std::string& volume) {
    // The held drive was read back whole after its last write; the system's
    // volume would only read the same sectors again.
    if (win32::IsDriveLetter(held_) && IsFloppySize(readBack_.size())) {
        volume = readBack_;
        return VolumeRead::Read;
    }
    const std::string image = HeldImage();
    if (image.empty()) return VolumeRead::NotOffered;
    const std::optional<std::string> bytes = ReadWhole(image);
    if (!bytes) {
        Failed(image, TargetAct::Read);
        return VolumeRead::Failed;
    }
    volume = *bytes;
    return VolumeRead::Read;
}

std::string Win32Platform::HeldImage() const {
    return held_.empty() || win32::IsDriveLetter(held_) ? std::string() : held_;
}

std::string Win32Platform::OnHeldDrive(const std::string& path) const {
    if (!win32::IsDriveLetter(held_) || !win32::IsFloppyPath(path)) return path;
    return held_.substr(0, 1) + path.substr(1);
}

// The object is built at the first call, once even if several threads arrive together, and is
// shared by all callers.
Platform& SystemPlatform() {
    static Win32Platform platform;
    return platform;
}

}  // namespace tamrix

namespace tamrix {
namespace {

// The name Windows gives to what a handle opened, every link and junction on
// the way followed; empty when it cannot tell.
std::wstring FinalName(HANDLE handle) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()),
                                                    FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) break;
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(n + 1);
    }
    // Where that cannot tell (Wine, for a name deeper than MAX_PATH), the
    // name inside its volume does, with the volume's serial number before it.
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) return {};
    std::vector<unsigned char> name(sizeof(FILE_NAME_INFO) + 65536);
    if (!::GetFileInformationByHandleEx(handle, FileNameInfo, name.data(), static_cast<DWORD>(name.size()))) return {};
    const auto* info = reinterpret_cast<const FILE_NAME_INFO*>(name.data());
    return L"volume " + std::to_wstring(information.dwVolumeSerialNumber) + L":" +
           std::wstring(info->FileName, info->FileNameLength / sizeof(wchar_t));
}

bool SameLetters(wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); }

// The final name without the long form's "\\?\", as a user knows it.
std::string ShownName(const std::wstring& name) {
    const std::string shown = win32::Utf8(name);
    return shown.rfind("\\\\?\\", 0) == 0 && shown.rfind("\\\\?\\UNC\\", 0) != 0 ? shown.substr(4) : shown;
}

}  // namespace

std::unique_ptr<PlatformFile> Win32Platform::OpenReadInside(const std::string& folder, const std::string& path) {
    std::unique_ptr<PlatformFile> file = OpenRead(path);
    if (!file) return nullptr;
    HANDLE opened = static_cast<Win32File&>(*file).Handle();
    HANDLE where = ::CreateFileW(SystemName(folder).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    std::wstring inner = FinalName(opened), outer;
    if (where != INVALID_HANDLE_VALUE) {
        outer = FinalName(where);
        ::CloseHandle(where);
    }
    if (!outer.empty() && outer.back() != L'\\') outer += L'\\';
    const bool inside = !outer.empty() && inner.size() > outer.size() &&
                        std::equal(outer.begin(), outer.end(), inner.begin(), SameLetters);
    if (inside) return file;
    lastReason = path + " leads to " + (inner.empty() ? std::string("a file Windows cannot name") : ShownName(inner)) +
                 ", outside " + folder + ".";
    ::SetLastError(ERROR_CANT_RESOLVE_FILENAME);
    return nullptr;
}

}  // namespace tamrix
