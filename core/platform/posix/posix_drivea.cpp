// SPDX-License-Identifier: GPL-3.0-or-later
// Which file or block device drive A: is.
#include "platform/posix/posix_drivea.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/posix/posix_ownfiles.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_reasons.h"

namespace tamrix {
namespace {

// Settles which path drive A: stands for and remembers one file created for it. The choice lives
// in a function-local static string where empty means no choice, so DriveATarget falls through to
// the environment variable and then to the default device. A second static holds the path, device
// and inode of a newly made floppy file; RecordCreatedDriveATarget sets it and
// RemoveCreatedDriveATarget consumes it.
std::string& ChosenTarget() {
    static std::string chosen;
    return chosen;
}

// The file RecordCreatedDriveATarget noted, by name and by identity.
struct CreatedTarget {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<CreatedTarget>& Created() {
    static std::optional<CreatedTarget> created;
    return created;
}

std::string FolderOf(const std::string& path) {
    // "/tmp/a.img" gives "/tmp" and a bare "a.img" gives "."; "/a.img" needs its own case, as
    // cutting at 0 would leave an empty name.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string DriveANamedInEnvironment() {
    const char* value = std::getenv(kDriveAVariable);
    return value != nullptr ? value : "";
}

std::string DriveATarget() {
    if (!ChosenTarget().empty()) return ChosenTarget();
    const std::string named = DriveANamedInEnvironment();
    return !named.empty() ? named : kDefaultFloppyDevice;
}

std::string SetDriveATarget(const std::string& path) {
    std::string previous = ChosenTarget();
    ChosenTarget() = path;
    return previous;
}

bool DriveATargetMayBeCreated(const std::string& path) {
    const bool named = !ChosenTarget().empty() || std::getenv(kDriveAVariable) != nullptr;
    // A search from position 0 can match only at the start, so this tests a prefix.
    return named && path.rfind("/dev/", 0) != 0;
}

bool IsDeviceTarget(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISBLK(st.st_mode) || S_ISCHR(st.st_mode);
    return path.rfind("/dev/", 0) == 0;
}

bool TargetMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::optional<DriveARefusal> NewTargetRefusal(const std::string& path) {
    if (auto refusal = posix::OwnFolderRefusal(path)) return DriveARefusal{win::ERROR_ACCESS_DENIED, *refusal};
    if (::access(FolderOf(path).c_str(), W_OK | X_OK) == 0) return std::nullopt;
    // Kept at once, because later calls may overwrite errno.
    const int err = errno;
    return DriveARefusal{WindowsErrorFromErrno(err), posix::OpenReason(path, err)};
}

void RecordCreatedDriveATarget(int fd, const std::string& path) {
    struct stat st {};
    // Asking the descriptor, not the path, ties the record to the file that was opened even if its
    // name has moved on.
    if (::fstat(fd, &st) == 0) Created() = CreatedTarget{path, st.st_dev, st.st_ino};
}

bool RemoveCreatedDriveATarget() {
    // The record is emptied before the removal is tried, so a second call returns false even when
    // the first one failed.
    const std::optional<CreatedTarget> created = std::exchange(Created(), std::nullopt);
    if (!created) return false;
    // Only the file made here goes: not one that took its name since.
    struct stat st {};
    return ::lstat(created->path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == created->device &&
           st.st_ino == created->inode && ::unlink(created->path.c_str()) == 0;
}

}  // namespace tamrix
