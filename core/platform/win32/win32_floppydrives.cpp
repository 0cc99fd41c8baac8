// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_floppydrives.h"

#include "platform/platform.h"
#include "platform/win32/win32_text.h"

#include "platform/win32/win32_windows.h"
// After <windows.h>, which it needs.
#include <winioctl.h>

namespace tamrix::win32 {
namespace {

// The media types of floppy disks (MEDIA_TYPE: F5_* and F3_*, F8_*).
bool IsFloppyMedia(MEDIA_TYPE type) {
    return type != Unknown && type != RemovableMedia && type != FixedMedia &&
           static_cast<int>(type) <= static_cast<int>(F8_256_128);
}

// Whether the drive takes floppy disks, and the disk in it.
std::optional<TWindowsFloppyDrive> FloppyDriveOf(char letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    if (::GetDriveTypeW(root) != DRIVE_REMOVABLE) return std::nullopt;
    const wchar_t device[] = {L'\\', L'\\', L'.', L'\\', static_cast<wchar_t>(letter), L':', L'\0'};
    // No access asked: the drive's geometry needs none, and a disk is not touched.
    HANDLE handle = ::CreateFileW(device, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    DISK_GEOMETRY types[32] = {};
    DWORD returned = 0;
    bool floppy = false;
    if (::DeviceIoControl(handle, IOCTL_DISK_GET_MEDIA_TYPES, nullptr, 0, types, sizeof types, &returned, nullptr))
        for (DWORD i = 0; i < returned / sizeof(DISK_GEOMETRY); ++i)
            floppy = floppy || IsFloppyMedia(types[i].MediaType);
    else
        // A drive that tells nothing of its media is a floppy drive by the letters DOS gave them.
        floppy = letter == 'A' || letter == 'B';
    TWindowsFloppyDrive drive;
    drive.Letter = letter;
    DISK_GEOMETRY geometry{};
    if (floppy && ::DeviceIoControl(handle, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &geometry, sizeof geometry,
                                    &returned, nullptr))
        drive.DiskBytes = static_cast<std::uint64_t>(geometry.Cylinders.QuadPart) * geometry.TracksPerCylinder *
                          geometry.SectorsPerTrack * geometry.BytesPerSector;
    ::CloseHandle(handle);
    if (!floppy) return std::nullopt;
    return drive;
}

}  // namespace

std::vector<TWindowsFloppyDrive> ListWindowsFloppyDrives() {
    std::vector<TWindowsFloppyDrive> drives;
    const DWORD letters = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (letters & (1u << i))
            if (auto drive = FloppyDriveOf(static_cast<char>('A' + i))) drives.push_back(*drive);
    return drives;
}

std::string WindowsFloppyDriveDescription(const TWindowsFloppyDrive& drive) {
    return std::string(1, drive.Letter) + ": floppy drive, " +
           (drive.DiskBytes && *drive.DiskBytes > 0 ? "a disk of " + Grouped(*drive.DiskBytes) + " bytes"
                                                    : std::string("no disk"));
}

std::string FullName(const std::string& path) {
    std::wstring name = SystemName(path);
    if (name.rfind(L"\\\\?\\", 0) == 0 && name.rfind(L"\\\\?\\UNC\\", 0) != 0) name.erase(0, 4);
    return Utf8(name);
}

}  // namespace tamrix::win32
