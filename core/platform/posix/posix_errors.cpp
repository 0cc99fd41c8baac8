// SPDX-License-Identifier: GPL-3.0-or-later
#include <cerrno>

#include "platform/posix/posix_platform.h"

namespace tamrix {

// Turns errno values into the Windows error numbers that the platform's callers read.
// SetLastErrorFromErrno passes the translated number to SetLastError, and GetLastError hands out
// lastError_ without clearing it. Several errno values share one Windows number, so the original
// cannot be recovered from the result.
std::uint32_t WindowsErrorFromErrno(int err) {
    switch (err) {
        case 0: return win::ERROR_SUCCESS;
        case ENOENT: return win::ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return win::ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR: return win::ERROR_ACCESS_DENIED;
        case EMFILE:
        case ENFILE: return win::ERROR_TOO_MANY_OPEN_FILES;
        case EBADF: return win::ERROR_INVALID_HANDLE;
        case ENOMEM: return win::ERROR_NOT_ENOUGH_MEMORY;
        case EROFS: return win::ERROR_WRITE_PROTECT;
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM: return win::ERROR_NOT_READY;
        case EIO: return win::ERROR_IO_DEVICE;
        case EBUSY:
        case ETXTBSY: return win::ERROR_SHARING_VIOLATION;
        // EAGAIN has this same value on Linux, so a case of its own would be a duplicate label.
        case EWOULDBLOCK: return win::ERROR_LOCK_VIOLATION;
        case EEXIST: return win::ERROR_FILE_EXISTS;
        case EINVAL: return win::ERROR_INVALID_PARAMETER;
        case ENOSPC:
        case EDQUOT: return win::ERROR_DISK_FULL;
        case EFBIG: return win::ERROR_FILE_TOO_LARGE;
        case ENAMETOOLONG: return win::ERROR_FILENAME_EXCED_RANGE;
        // O_NOFOLLOW met a link: the name does not lead to a file we will write.
        case ELOOP: return win::ERROR_CANT_RESOLVE_FILENAME;
        case ENOTSUP: return win::ERROR_NOT_SUPPORTED;
        // An errno without a case still becomes an error, so only 0 ever reads as success.
        default: return win::ERROR_GEN_FAILURE;
    }
}

void PosixPlatform::SetLastErrorFromErrno(int err) { SetLastError(WindowsErrorFromErrno(err)); }

std::uint32_t PosixPlatform::GetLastError() { return lastError_; }

}  // namespace tamrix
