// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_reasons.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/platform.h"
#include "platform/posix/posix_drivea.h"
#include "platform/posix/posix_inuse.h"
#include "platform/posix/posix_target.h"

namespace tamrix::posix {
namespace {

// Cuts at the last slash: "/img/a.img" gives "/img" and "/a.img" gives "/". A bare "a.img" gives
// ".", since such a name is resolved against the working directory.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links, so a link that leads nowhere counts as missing; so does a path that stat
// may not reach.
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Why a block device is no floppy drive, told from what sysfs shows every
// user (its size, whether it is a partition); empty when it may be one.
// Known before the device is opened, so a hard disk that the user may not
// open is refused as what it is, never with advice to get the rights to it.
std::string NoFloppyDriveReason(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
    const std::string sysfs =
        "/sys/dev/block/" + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) + "/";
    if (std::ifstream(sysfs + "partition").good()) return path + " is a partition of a disk, not a floppy drive.";
    std::uint64_t sectors = 0;
    if (!(std::ifstream(sysfs + "size") >> sectors)) return {};
    const std::uint64_t bytes = sectors * 512;
    if (bytes <= kFloppySizes[std::size(kFloppySizes) - 1]) return {};
    return path + " is larger than a floppy disk (" + Grouped(bytes) + " bytes): it is no floppy drive.";
}

// The loop device bound to the file or device, when there is one.
std::optional<LoopBinding> LoopOver(const FileIdentity& target) {
    // A binding whose backing is not known is passed over, so its identity is never compared.
    for (const LoopBinding& binding : AttachedLoopDevices())
        if (binding.known && binding.backing == target) return binding;
    return std::nullopt;
}

// An empty result means that no mount point was found; callers leave the mount out of their text
// then.
std::string WhereMounted(dev_t device) {
    for (dev_t overlapping : OverlappingDevices(device)) {
        std::string point = MountPointOf(overlapping);
        if (!point.empty()) return point;
    }
    return {};
}

// Who holds a target that the claim found in use: a loop device on it (and
// where that is mounted), its own mount, or a process that has it open.
std::string BusyReason(const std::string& path, const struct stat& st) {
    // The loop device comes first because an image file is mounted through it: the mount table
    // then shows the loop device, not the file.
    const FileIdentity target = IdentityOf(st);
    if (const auto loop = LoopOver(target)) {
        const std::string node = DeviceNode(loop->loop);
        const std::string point = WhereMounted(loop->loop);
        // Without a node name there is nothing to point the user to, so the search goes on with
        // the other holders.
        if (!node.empty())
            return path + " is attached to " + node + (point.empty() ? "" : ", which is mounted at " + point) + ".";
    }
    if (target.blockDevice) {
        const std::string point = WhereMounted(target.device);
        if (!point.empty()) return path + " is mounted at " + point + ".";
    }
    if (const auto process = ProcessUsing(target)) {
        const std::string name = ProcessName(*process);
        return path + " is in use by another program: " + (name.empty() ? "" : name + " ") + "(process " +
               std::to_string(*process) + ").";
    }
    // None of the lookups named a holder, yet the claim was refused, so the text stays general.
    return path + " is mounted or in use by another program.";
}

}  // namespace

// Meant for anything but a regular file or a block device; either of those would come out as "a
// special file".
std::string KindReason(const std::string& path, mode_t mode) {
    const char* what = S_ISDIR(mode)    ? "a folder"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISFIFO(mode) ? "a pipe (FIFO)"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "a special file";
    return path + " is " + what + ", not a floppy drive or an image file.";
}

std::string OpenReason(const std::string& path, int err) {
    // What stands under the name tells more than the number: a folder and a
    // socket fail their opens with errors that mean other things elsewhere.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
        return KindReason(path, st.st_mode);
    const bool device = IsDeviceTarget(path);
    switch (err) {
        case ENOENT:
            if (device) return path + " does not exist: this computer has no such drive.";
            if (!Exists(FolderOf(path))) return "The folder " + FolderOf(path) + " does not exist.";
            return path + " does not exist.";
        case EEXIST:
            // A new file was to be made there, and a name that leads nowhere was found.
            return path + " is a symbolic link to a file that does not exist.";
        case ENOTDIR: return "A part of " + path + " is a file, not a folder.";
        case EACCES:
        case EPERM:
            if (std::string notFloppy = NoFloppyDriveReason(path); !notFloppy.empty()) return notFloppy;
            if (device)
                return "You may not write to " + path +
                       ": add your user to the 'floppy' or 'disk' group, or choose an image file.";
            return "You may not write to " + path + ": choose an image file in a folder of your own.";
        case EROFS:
            if (device) return path + " is write-protected.";
            return path + " lies on a file system that is mounted read-only.";
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM: return "There is no disk in " + path + ".";
        case EBUSY: return path + " is mounted or in use by another program.";
        case ETXTBSY: return path + " is a program that is running.";
        case ENAMETOOLONG: return "The name " + path + " is too long.";
        default: return path + ": " + std::strerror(err) + ".";
    }
}

// Looks at the open descriptor, not the name, so callers must ask for the reason before they close
// it. A code without a text here gives an empty string.
std::string ClaimReason(const std::string& path, int fd, std::uint32_t code) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return path + ": " + std::strerror(errno) + ".";
    // A size that cannot be read is shown as 0 in the texts below.
    const std::uint64_t size = TargetSize(fd, S_ISBLK(st.st_mode)).value_or(0);
    switch (code) {
        case win::ERROR_NOT_SUPPORTED: return KindReason(path, st.st_mode);
        case win::ERROR_FILE_TOO_LARGE:
            return path + " is larger than a floppy disk (" + Grouped(size) + " bytes): it is no floppy " +
                   (S_ISBLK(st.st_mode) ? "drive." : "image.");
        case win::ERROR_UNRECOGNIZED_MEDIA:
            return path + " is not a floppy image: it holds " + Grouped(size) + " bytes, while a floppy image holds " +
                   FloppySizesText() + " bytes. Choose a new file, an empty one or a floppy image.";
        case win::ERROR_SHARING_VIOLATION:
        case win::ERROR_LOCK_VIOLATION:
        case win::ERROR_BUSY: return BusyReason(path, st);
        default: return {};
    }
}

std::string WriteReason(const std::string& path, int err) {
    switch (err) {
        // WriteFile also passes ENOSPC when a write takes no bytes without reporting an error.
        case ENOSPC:
        case EDQUOT:
            if (IsDeviceTarget(path)) return path + " has no room for the whole image.";
            return "The file system that holds " + path + " is full.";
        case EFBIG: return path + " may not grow to the size of the image.";
        case EROFS: return path + " is write-protected.";
        case ENXIO:
        case ENODEV:
        case ENOMEDIUM: return "There is no disk in " + path + ".";
        case EIO: return path + " could not be written: the device reported an input/output error.";
        default: return path + ": " + std::strerror(err) + ".";
    }
}

std::string FaultReason(const std::string& path, std::uint32_t code) {
    switch (code) {
        case win::ERROR_MEDIA_CHANGED: return "The disk in " + path + " was changed during the build.";
        case win::ERROR_NOT_READY: return IsDeviceTarget(path) ? "There is no disk in " + path + "." : std::string();
        case win::ERROR_DEVICE_NOT_CONNECTED: return path + " was disconnected during the build.";
        case win::ERROR_NOT_SUPPORTED: {
            // Opened, and then found to be no file or drive a floppy can be.
            struct stat st {};
            if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
                return KindReason(path, st.st_mode);
            return {};
        }
        default: return {};
    }
}

// The sector number counts from 1 in units of 512 bytes, as ChunkRefused works it out: a refusal
// at byte 1024 is 1024 / 512 + 1, sector 3.
std::string BadSectorReason(const std::string& path, std::uint64_t sector) {
    return "Sector " + std::to_string(sector) + " of the disk in " + path + " cannot be written; try another disk.";
}

}  // namespace tamrix::posix
