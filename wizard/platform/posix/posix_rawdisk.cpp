// Raw-disk calls of the POSIX platform: drive A: is a file or block device.
#include "platform/posix/posix_platform.h"

namespace tamrix {

std::string DriveATarget() {
    const char* value = std::getenv("TAMRIX_DRIVE_A");
    return value != nullptr && *value != '\0' ? value : "/dev/fd0";
}

bool PosixPlatform::GetVersionExA(OSVersionInfoA& info) {
    info.dwMajorVersion = 5;
    info.dwMinorVersion = 1;
    info.dwBuildNumber = 2600;
    info.dwPlatformId = win::VER_PLATFORM_WIN32_NT;
    info.szCSDVersion[0] = '\0';
    return true;
}

RawHandle PosixPlatform::CreateFileA(const std::string&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    SetLastError(win::ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
}
bool PosixPlatform::DeviceIoControl(RawHandle, std::uint32_t, void*, std::uint32_t, void*, std::uint32_t, std::uint32_t*) {
    SetLastError(win::ERROR_INVALID_HANDLE);
    return false;
}
bool PosixPlatform::WriteFile(RawHandle, const void*, std::uint32_t, std::uint32_t* written) {
    if (written) *written = 0;
    SetLastError(win::ERROR_INVALID_HANDLE);
    return false;
}
bool PosixPlatform::CloseHandle(RawHandle) {
    SetLastError(win::ERROR_INVALID_HANDLE);
    return false;
}
bool PosixPlatform::CopyToFloppy(const std::string&, const std::string&, bool) {
    SetLastError(win::ERROR_NOT_SUPPORTED);
    return false;
}
bool PosixPlatform::LockDrive(Drive&) { return false; }
bool PosixPlatform::UnlockDrive(Drive&) { return false; }
PosixPlatform::Drive* PosixPlatform::FindDrive(RawHandle) { return nullptr; }

}  // namespace tamrix
