// SPDX-License-Identifier: GPL-3.0-or-later
// The one door between the program and the operating system.
//
// Paths inside the program keep the Windows form: "\" separators, folders
// ending in a backslash, "a:\..." for a file on the floppy and "\\.\A:" for
// the raw drive. Only an implementation of this interface turns such a path
// into a native one; the units above it are the same on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tamrix {

// Windows numbers the program's logic and messages use on every system.
namespace win {
inline constexpr std::uint32_t GENERIC_READ = 0x80000000u;
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000u;
inline constexpr std::uint32_t FILE_SHARE_READ = 1;
inline constexpr std::uint32_t FILE_SHARE_WRITE = 2;
inline constexpr std::uint32_t OPEN_EXISTING = 3;
inline constexpr std::uint32_t FILE_FLAG_DELETE_ON_CLOSE = 0x04000000u;
inline constexpr std::uint32_t FILE_FLAG_NO_BUFFERING = 0x20000000u;
inline constexpr std::uint32_t FILE_FLAG_WRITE_THROUGH = 0x80000000u;

inline constexpr std::uint32_t FSCTL_LOCK_VOLUME = 0x00090018u;
inline constexpr std::uint32_t FSCTL_UNLOCK_VOLUME = 0x0009001Cu;
inline constexpr std::uint32_t FSCTL_DISMOUNT_VOLUME = 0x00090020u;
inline constexpr std::uint32_t IOCTL_DISK_GET_LENGTH_INFO = 0x0007405Cu;  // out: the size, signed 64-bit
inline constexpr std::uint32_t VWIN32_DIOC_DOS_INT25 = 2;
inline constexpr std::uint32_t VWIN32_DIOC_DOS_INT26 = 3;

inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1;
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr std::uint32_t ERROR_TOO_MANY_OPEN_FILES = 4;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr std::uint32_t ERROR_NOT_READY = 21;
inline constexpr std::uint32_t ERROR_CRC = 23;
inline constexpr std::uint32_t ERROR_NOT_DOS_DISK = 26;
inline constexpr std::uint32_t ERROR_WRITE_FAULT = 29;
inline constexpr std::uint32_t ERROR_READ_FAULT = 30;
inline constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr std::uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr std::uint32_t ERROR_LOCK_VIOLATION = 33;
inline constexpr std::uint32_t ERROR_HANDLE_EOF = 38;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_FILE_EXISTS = 80;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_DISK_FULL = 112;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123;
inline constexpr std::uint32_t ERROR_NOT_LOCKED = 158;
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr std::uint32_t ERROR_FILENAME_EXCED_RANGE = 206;
inline constexpr std::uint32_t ERROR_FILE_TOO_LARGE = 223;
inline constexpr std::uint32_t ERROR_MEDIA_CHANGED = 1110;
inline constexpr std::uint32_t ERROR_IO_DEVICE = 1117;
inline constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
inline constexpr std::uint32_t ERROR_UNRECOGNIZED_MEDIA = 1785;
inline constexpr std::uint32_t ERROR_CANT_ACCESS_FILE = 1920;
inline constexpr std::uint32_t ERROR_CANT_RESOLVE_FILENAME = 1921;
inline constexpr std::uint32_t ERROR_FILE_CORRUPT = 1392;
}  // namespace win

// The sizes of the floppy formats a drive A: target can hold: 720 KB, 1.44 MB and 2.88 MB.
inline constexpr std::uint64_t kFloppySizes[] = {737280, 1474560, 2949120};
inline constexpr bool IsFloppySize(std::uint64_t bytes) {
    for (std::uint64_t size : kFloppySizes)
        if (bytes == size) return true;
    return false;
}

// "2,000,000": a count of bytes as the messages write it.
std::string Grouped(std::uint64_t number);
// "737,280, 1,474,560 or 2,949,120": the sizes of kFloppySizes, for a message
// that names the sizes a floppy image may have.
std::string FloppySizesText();

// The Windows OSVERSIONINFOA record, byte for byte.
struct OSVersionInfoA {
    std::uint32_t dwOSVersionInfoSize = 0;
    std::uint32_t dwMajorVersion = 0;
    std::uint32_t dwMinorVersion = 0;
    std::uint32_t dwBuildNumber = 0;
    std::uint32_t dwPlatformId = 0;
    char szCSDVersion[128] = {};
};
static_assert(sizeof(OSVersionInfoA) == 148, "OSVERSIONINFOA is 148 bytes");

// A raw device handle as CreateFileA gives it.
using RawHandle = std::intptr_t;
inline constexpr RawHandle INVALID_HANDLE_VALUE = -1;

// The two folders the program works in.
enum class WorkingFolder { Installation, Temporary };

// What a file lookup tells: any kind of file matches.
struct FileInfo {
    std::uint64_t Length = 0;
    std::int64_t LastWriteUnix = 0;  // seconds since 1970-01-01 00:00:00 UTC
};

// A file opened for reading or created for writing; closed when destroyed.
class PlatformFile {
public:
    virtual ~PlatformFile() = default;
    // Bytes read, 0 at the end, negative on a read error.
    virtual std::int64_t Read(void* buffer, std::size_t count) = 0;
    // Bytes written (fewer than asked on a full disk), negative on a write error.
    virtual std::int64_t Write(const void* data, std::size_t count) = 0;
    // Closes the file and reports whether everything written reached it.
    virtual bool Close() = 0;
};

// Drive A: as the program names it. kDriveA is the system's own drive A:
// (on Windows "\\.\A:" and "a:\..."; on POSIX the file or device that
// TAMRIX_DRIVE_A names, else /dev/fd0). Any other value is the target that
// stands as drive A: where a user chose one: on POSIX a file or block device,
// where Windows takes one, another drive ("B:") or an image file. The value
// travels to where drive A: is used (the build's input, a probe of the
// chooser); nothing in the program keeps a drive A: of its own.
inline constexpr const char* kDriveA = "A:";
// The raw device name the writer opens for a drive value ("\\.\A:").
inline std::string RawDriveName(const std::string& drive) { return "\\\\.\\" + drive; }

// What a hold of drive A: is for.
enum class DriveUse {
    Build,  // the image's raw write and the read-backs of the image and its files
    Read,   // reading the floppy's files ("a:\..."), nothing written
};

// Drive A: kept for this program from a build's first write to its last
// read-back, so nothing of another program's can land in between; released
// when destroyed. While it lives, the drive A: calls of the platform (the
// raw device and reads of "a:\...") go through it rather than checking and
// claiming the drive each time.
class DriveHold {
public:
    virtual ~DriveHold() = default;
};

// Why drive A: could not be held.
struct DriveHoldRefusal {
    bool Opened = false;     // false: it could not even be opened
    std::uint32_t Code = 0;  // the Windows error
};

// How a read of drive A:'s whole volume went.
enum class VolumeRead {
    NotOffered,  // the platform reads the floppy's files only one by one, through OpenRead
    Read,
    Failed,  // GetLastError tells why
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- environment ---
    // The folder for temporary files, in the program's path form and without
    // a trailing separator added; nothing when it cannot be determined (the
    // variable is missing or empty). Never cut, whatever its length.
    virtual std::optional<std::string> TempFolder() = 0;
    // Full path of the running executable, in the program's path form.
    virtual std::string ExecutablePath() = 0;
    // The native form of a program path, for calls that leave the program
    // (such as the gzip library) and for messages. Identity on Windows.
    virtual std::string NativePath(const std::string& path) = 0;
    // The system's own name of a working folder that the program's path form
    // cannot carry (on POSIX a name holding a backslash, which would read as
    // a separator and lead to another folder); nothing when it can, as
    // always on Windows.
    virtual std::optional<std::string> UnusableFolderName(WorkingFolder) { return std::nullopt; }
    // Keeps drive A: off the installation the program runs from (its folder,
    // in the program's path form): from then on a target that is one of its
    // files, or would be made in its folder, is refused with
    // ERROR_ACCESS_DENIED. Where drive A: is a drive of its own, as on
    // Windows, there is nothing to keep it off.
    virtual void ProtectInstallation(const std::string& /*folder*/) {}

    // --- files ---
    virtual bool FileExists(const std::string& path) = 0;
    virtual std::optional<FileInfo> FileLookup(const std::string& path) = 0;
    // Nothing when the file cannot be opened; GetLastError tells why. A path
    // on "a:\" is a file of the floppy's FAT volume, read from the disk
    // itself rather than from what the system remembers of it. Any other
    // path opens only as a regular file: a folder gives ERROR_ACCESS_DENIED,
    // and anything else (a FIFO, a device, a socket) ERROR_CANT_ACCESS_FILE,
    // at once rather than waiting for a writer or a device.
    virtual std::unique_ptr<PlatformFile> OpenRead(const std::string& path) = 0;
    // OpenRead of a file that must lie inside `folder` (a program path
    // ending in a separator), judged by what was opened rather than by the
    // name: a link on the way that leads out of the folder gives
    // ERROR_CANT_RESOLVE_FILENAME, with where it leads as LastErrorReason.
    // A platform whose files have no links (the tests' fake) opens the name.
    virtual std::unique_ptr<PlatformFile> OpenReadInside(const std::string& /*folder*/, const std::string& path) {
        return OpenRead(path);
    }
    // Creates a file anew, replacing an existing one: the old file is removed
    // and the new one created exclusively (never through a link, never into a
    // file someone else planted; on POSIX mode 0600). Nothing on failure.
    virtual std::unique_ptr<PlatformFile> CreateNew(const std::string& path) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    // --- the run's own folder for its temporary files ---
    // Makes a new folder inside `parent` (program path form, no trailing
    // separator) that only this user may enter (on POSIX mode 0700, by
    // mkdtemp), named "tamrix-" and six characters, and marks it as in use
    // while this process lives. Its program path without a trailing
    // separator; nothing on failure (GetLastError tells why).
    virtual std::optional<std::string> MakeRunFolder(const std::string& /*parent*/) { return std::nullopt; }
    // The run folders inside `parent` that a process of this user made and
    // that no live process marks any more: what killed runs left.
    virtual std::vector<std::string> DeadRunFolders(const std::string& /*parent*/) { return {}; }
    // Drops the mark of a run folder and removes the folder, which must be
    // empty by then (the program deletes its own files first); a folder that
    // still holds anything stays.
    virtual bool RemoveRunFolder(const std::string& /*folder*/) { return false; }

    // --- raw disk (the Windows calls of the image writer) ---
    virtual bool GetVersionExA(OSVersionInfoA& info) = 0;
    virtual RawHandle CreateFileA(const std::string& name, std::uint32_t access, std::uint32_t share,
                                  std::uint32_t disposition, std::uint32_t flagsAndAttributes) = 0;
    virtual bool DeviceIoControl(RawHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                                 std::uint32_t outSize, std::uint32_t* bytesReturned) = 0;
    virtual bool WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) = 0;
    // Reads at the handle's position, which moves on by what was read; a read
    // at the end succeeds with 0 bytes.
    virtual bool ReadFile(RawHandle handle, void* buffer, std::uint32_t count, std::uint32_t* read) = 0;
    // SetFilePointerEx from the start of the device.
    virtual bool SetFilePointer(RawHandle handle, std::uint64_t offset) = 0;
    // Brings everything written through the handle to stable storage, and
    // fails when that fails. Afterwards a read of a handle opened with
    // FILE_FLAG_NO_BUFFERING comes from the medium, never from a cache.
    virtual bool FlushFileBuffers(RawHandle handle) = 0;
    virtual bool CloseHandle(RawHandle handle) = 0;
    // The Windows error number of the last failed call of this interface.
    virtual std::uint32_t GetLastError() = 0;
    // Why the last failed call failed, in words the user can act on: what
    // the number cannot carry, such as the folder that is missing or the
    // program that holds the drive. Shown beside the program's fixed
    // sentence; empty when the platform has nothing to add to the number.
    virtual std::string LastErrorReason() { return {}; }

    // --- drive A: for a whole build ---
    // Opens, checks and claims `drive` (a drive value, see kDriveA) once for
    // all the calls that follow until the hold is destroyed: while it lives,
    // "a:\..." and the raw name of `drive` reach that target. Nothing, with
    // `refusal` telling why, when it may not be used now. Where the system
    // itself keeps a volume between the calls (Windows locks it for the raw
    // write and mounts it for the reads of its files), the hold has nothing
    // to keep.
    virtual std::unique_ptr<DriveHold> HoldDriveA(const std::string& drive, DriveHoldRefusal& refusal, DriveUse use);
    // Whether the file at `floppyPath`, which went onto drive A: inside the
    // image the hold wrote and read back, is still on the disk in the drive:
    // false, with GetLastError and LastErrorReason telling why, when the
    // disk was taken out or changed since. True where the platform cannot
    // tell one disk from another; the read-back of the files finds it there.
    virtual bool StillOnDriveA(const std::string& /*floppyPath*/) { return true; }
    // The whole volume of drive A: as its medium holds it, never what a cache
    // keeps of it, so that all the floppy's files can be read back at the
    // cost of one read of the disk.
    virtual VolumeRead ReadDriveAVolume(std::string& /*volume*/) { return VolumeRead::NotOffered; }
    // The volume of drive A: with only its file system read from the medium
    // (the boot sector, the first FAT and every folder) and all else
    // left zero: what a look at the disk's folders needs, for a few dozen
    // sectors where the whole disk takes half a minute on a floppy. The whole
    // volume where the platform has no such read.
    virtual VolumeRead ReadDriveAFileSystem(std::string& volume) { return ReadDriveAVolume(volume); }
};

// The maintainer's log file that TAMRIX_LOG names; empty when it is unset or empty.
std::string BuildLogPath();
// The time now in UTC, as "2026-12-25T22:42:07Z".
std::string UtcTimestamp();

// The platform the program runs on; tests put a fake in its place.
Platform& CurrentPlatform();
// Installs another platform (nullptr brings back the real one); returns the
// previous one. Not owned.
Platform* SetCurrentPlatform(Platform* platform);

// The platform of the system being built for.
Platform& SystemPlatform();

// Installs a platform for the lifetime of a scope.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& platform) : previous_(SetCurrentPlatform(&platform)) {}
    ~ScopedPlatform() { SetCurrentPlatform(previous_); }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* previous_;
};

}  // namespace tamrix
