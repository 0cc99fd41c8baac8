// SPDX-License-Identifier: GPL-3.0-or-later
// Which file or block device drive A: is.
#include "platform/posix/posix_drivea.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/posix/posix_ownfiles.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_reasons.h"

namespace tamrix {
namespace {

// The root keeps its slash: "/a.img" gives "/", "srv/a.img" gives "srv", and a bare "a.img" gives
// ".", the working folder.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string DriveANamedInEnvironment() {
    const char* value = std::getenv(kDriveAVariable);
    return value != nullptr ? value : "";
}

std::string DriveATargetOf(const std::string& drive) {
    if (drive != kDriveA && drive != "a:") return drive;
    const std::string named = DriveANamedInEnvironment();
    return !named.empty() ? named : kDefaultFloppyDevice;
}

std::optional<std::string> DriveATargetOfRawName(const std::string& name) {
    const std::string prefix = RawDriveName("");
    // A name that is the prefix and nothing more is refused here, so `drive` below has at least
    // one character and `drive[0]` is valid.
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string drive = name.substr(prefix.size());
    if (drive == kDriveA || drive == "a:" || drive[0] == '/') return DriveATargetOf(drive);
    // Windows' other drives and devices ("B:", "A:\x", "vwin32") are none of
    // this system's; a relative native path is a target.
    if (drive.find_first_of(":\\") != std::string::npos || drive == "vwin32") return std::nullopt;
    return drive;
}

bool DriveATargetMayBeCreated(const std::string& path) { return path.rfind("/dev/", 0) != 0; }

bool IsDeviceTarget(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a block device counts as a device, while a regular file
    // under /dev does not. The name decides only when stat fails.
    if (::stat(path.c_str(), &st) == 0) return S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode);
    return path.rfind("/dev/", 0) == 0;
}

bool TargetMissing(const std::string& path) {
    struct stat st {};
    // Other failures, such as a folder that may not be searched (EACCES), do not prove absence and
    // give false.
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::optional<DriveARefusal> NewTargetRefusal(const std::string& path) {
    if (auto refusal = posix::OwnFolderRefusal(path)) return DriveARefusal{win::ERROR_ACCESS_DENIED, *refusal};
    // Making a file takes both write and search permission on its folder, so the folder is asked,
    // not the target.
    if (::access(FolderOf(path).c_str(), W_OK | X_OK) == 0) return std::nullopt;
    // Saved at once, because the calls that build the refusal may change errno.
    const int err = errno;
    return DriveARefusal{WindowsErrorFromErrno(err), posix::OpenReason(path, err)};
}

}  // namespace tamrix
