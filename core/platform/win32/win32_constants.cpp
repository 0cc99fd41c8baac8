// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows numbers of platform.h must be the real ones. platform.h comes
// first: once <windows.h> is in, these names are its macros.
#include <cstdint>

#include "platform/platform.h"

// clang-format off
#define TAMRIX_CHECKED_CONSTANTS(X)                                                                         \
    X(GENERIC_READ) X(GENERIC_WRITE) X(FILE_SHARE_READ) X(FILE_SHARE_WRITE) X(OPEN_EXISTING)                \
    X(FILE_FLAG_DELETE_ON_CLOSE) X(FILE_FLAG_NO_BUFFERING) X(FILE_FLAG_WRITE_THROUGH)                       \
    X(IOCTL_DISK_GET_LENGTH_INFO) X(ERROR_CRC) X(ERROR_READ_FAULT) X(ERROR_HANDLE_EOF)                      \
    X(FSCTL_LOCK_VOLUME) X(FSCTL_UNLOCK_VOLUME) X(FSCTL_DISMOUNT_VOLUME)                                    \
    X(VER_PLATFORM_WIN32_WINDOWS) X(VER_PLATFORM_WIN32_NT) X(ERROR_SUCCESS) X(ERROR_INVALID_FUNCTION)       \
    X(ERROR_FILE_NOT_FOUND) X(ERROR_PATH_NOT_FOUND) X(ERROR_TOO_MANY_OPEN_FILES) X(ERROR_ACCESS_DENIED)     \
    X(ERROR_INVALID_HANDLE) X(ERROR_NOT_ENOUGH_MEMORY) X(ERROR_WRITE_PROTECT) X(ERROR_NOT_READY)            \
    X(ERROR_NOT_DOS_DISK) X(ERROR_WRITE_FAULT) X(ERROR_GEN_FAILURE) X(ERROR_SHARING_VIOLATION)              \
    X(ERROR_LOCK_VIOLATION) X(ERROR_NOT_SUPPORTED) X(ERROR_FILE_EXISTS) X(ERROR_INVALID_PARAMETER)          \
    X(ERROR_DISK_FULL) X(ERROR_INSUFFICIENT_BUFFER) X(ERROR_NOT_LOCKED) X(ERROR_BUSY)                       \
    X(ERROR_ALREADY_EXISTS) X(ERROR_FILENAME_EXCED_RANGE) X(ERROR_FILE_TOO_LARGE) X(ERROR_IO_DEVICE)        \
    X(ERROR_UNRECOGNIZED_MEDIA) X(ERROR_CANT_ACCESS_FILE) X(ERROR_CANT_RESOLVE_FILENAME) X(ERROR_MEDIA_CHANGED)    \
    X(ERROR_DEVICE_NOT_CONNECTED) X(ERROR_INVALID_NAME) X(ERROR_FILE_CORRUPT)
// clang-format on

namespace {
// Saves each value under a name of its own while the plain name still means the constant in
// tamrix::win. The ## pastes the name unexpanded, so GENERIC_READ becomes ours_GENERIC_READ here
// and in the check below.
#define TAMRIX_COPY(name) constexpr std::uint64_t ours_##name = tamrix::win::name;
// A name added to the list must exist both in tamrix::win and in the Windows headers, or the build
// stops.
TAMRIX_CHECKED_CONSTANTS(TAMRIX_COPY)
#undef TAMRIX_COPY
}  // namespace

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>

// The cast to DWORD comes first so that a signed Windows constant is taken as 32 unsigned bits and
// not sign-extended when widened.
#define TAMRIX_CHECK(name) \
    static_assert(ours_##name == static_cast<std::uint64_t>(static_cast<DWORD>(name)), #name " differs");
TAMRIX_CHECKED_CONSTANTS(TAMRIX_CHECK)
#undef TAMRIX_CHECK

static_assert(sizeof(tamrix::OSVersionInfoA) == sizeof(OSVERSIONINFOA));
// Equal sizes alone would not show two fields swapped. Win32Platform::GetVersionExA hands our
// record to Windows through a reinterpret_cast, so the offsets must agree too.
static_assert(offsetof(tamrix::OSVersionInfoA, dwPlatformId) == offsetof(OSVERSIONINFOA, dwPlatformId));
static_assert(offsetof(tamrix::OSVersionInfoA, szCSDVersion) == offsetof(OSVERSIONINFOA, szCSDVersion));
// ToHandle and FromHandle convert between the two by reinterpret_cast, so a handle must fit whole
// in either type.
static_assert(sizeof(tamrix::RawHandle) == sizeof(HANDLE));
