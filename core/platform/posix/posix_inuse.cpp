// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_inuse.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace tamrix::posix {
namespace {

std::string SysfsOf(dev_t device) {
    return "/sys/dev/block/" + std::to_string(major(device)) + ":" + std::to_string(minor(device));
}

std::string WithoutNewline(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool IsNumber(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Calls `visit` with each name in a folder but "." and ".."; false when the
// folder cannot be read.
bool ForEachEntry(const std::string& folder, const std::function<bool(const std::string&)>& visit) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!visit(name)) break;
    }
    ::closedir(dir);
    return true;
}

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < line.size()) {
        while (start < line.size() && line[start] == ' ') ++start;
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    const std::string_view all(text);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        if (visit(all.substr(start, end - start))) return;
        start = end + 1;
    }
}

// What a loop device reads and writes, asked of the device itself: the
// kernel answers with the backing file's device and inode, however the file
// has been renamed, linked or unlinked since. `unbound` tells a device that
// was let go meanwhile (other programs attach and detach loop devices all
// the time), which backs nothing at all.
std::optional<LoopBinding> AskLoopDevice(const std::string& name, dev_t loop, bool& unbound) {
    unbound = false;
    const int fd = ::open(("/dev/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<LoopBinding> binding;
    struct stat st {};
    loop_info64 info{};
    if (::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == loop) {
        if (::ioctl(fd, LOOP_GET_STATUS64, &info) == 0) {
            binding = LoopBinding{};
            binding->loop = loop;
            if (info.lo_rdevice != 0) {
                binding->backing.blockDevice = true;
                binding->backing.device = static_cast<dev_t>(info.lo_rdevice);
            } else {
                binding->backing.device = static_cast<dev_t>(info.lo_device);
                binding->backing.inode = static_cast<ino_t>(info.lo_inode);
            }
        } else {
            unbound = errno == ENXIO;
        }
    }
    ::close(fd);
    return binding;
}

bool Matches(const FileIdentity& file, const struct statx& sx) {
    if (file.blockDevice) return S_ISBLK(sx.stx_mode) && makedev(sx.stx_rdev_major, sx.stx_rdev_minor) == file.device;
    return S_ISREG(sx.stx_mode) && makedev(sx.stx_dev_major, sx.stx_dev_minor) == file.device &&
           sx.stx_ino == file.inode;
}

// "fd:01" and "5678" of a maps or lock-table line.
bool SameFile(const FileIdentity& file, std::string_view deviceText, std::string_view inodeText) {
    const auto device = ParseDeviceNumber(std::string(deviceText), 16);
    return device && *device == file.device && IsNumber(inodeText) &&
           std::strtoull(std::string(inodeText).c_str(), nullptr, 10) == file.inode;
}

// The access mode a process opened one of its descriptors with, from its
// fdinfo ("flags:\t0100002", octal).
int AccessMode(const std::string& fdinfo) {
    int mode = O_RDONLY;
    ForEachLine(ReadKernelText(fdinfo), [&](std::string_view line) {
        if (line.rfind("flags:", 0) != 0) return false;
        const std::string digits(line.substr(6));
        mode = static_cast<int>(std::strtoul(digits.c_str(), nullptr, 8)) & O_ACCMODE;
        return true;
    });
    return mode;
}

// Most of the processes a walk meets are kernel threads, with no descriptor
// and no memory of their own; two cheap questions tell them, so that their
// folders need not be listed and read.

// Since Linux 6.2 the size of a process's fd folder is the number of its open
// descriptors (before, always 0). Ours are never none while we look (the walk
// holds /proc open), so our own folder tells which kind of kernel this is.
bool FolderSizeCountsDescriptors() {
    static const bool counts = [] {
        struct statx sx {};
        return ::statx(AT_FDCWD, "/proc/self/fd", 0, STATX_SIZE, &sx) == 0 && (sx.stx_mask & STATX_SIZE) != 0 &&
               sx.stx_size > 0;
    }();
    return counts;
}

bool HasNoDescriptors(const std::string& fds) {
    struct statx sx {};
    return FolderSizeCountsDescriptors() && ::statx(AT_FDCWD, fds.c_str(), 0, STATX_SIZE, &sx) == 0 &&
           (sx.stx_mask & STATX_SIZE) != 0 && sx.stx_size == 0;
}

// A process runs a program exactly while it has memory of its own: a kernel
// thread or a process that is ending has no program (ENOENT), and its maps
// show nothing. Any other failure (EACCES) tells nothing.
bool HasNoMemory(const std::string& process) {
    char program[1];
    return ::readlink(("/proc/" + process + "/exe").c_str(), program, sizeof program) < 0 && errno == ENOENT;
}

// True when one of the process's descriptors is one of `wanted`: a regular
// file open at all, a block device open for writing.
bool HoldsOpen(const std::string& process, const std::vector<FileIdentity>& wanted) {
    const std::string fds = "/proc/" + process + "/fd/";
    const std::string fdinfo = "/proc/" + process + "/fdinfo/";
    if (HasNoDescriptors(fds)) return false;
    bool found = false;
    ForEachEntry(fds, [&](const std::string& name) {
        struct statx sx {};
        // Cached attributes only: a hung network or FUSE file must not hang the check.
        if (::statx(AT_FDCWD, (fds + name).c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &sx) != 0) return true;
        for (const FileIdentity& file : wanted) {
            if (!Matches(file, sx)) continue;
            found = !file.blockDevice || AccessMode(fdinfo + name) != O_RDONLY;
            if (found) break;
        }
        return !found;
    });
    return found;
}

// True when the process maps one of the regular files of `wanted`: a mapping
// outlives the descriptor it was made from, and writes as well.
bool Maps(const std::string& process, const std::vector<FileIdentity>& wanted) {
    if (HasNoMemory(process)) return false;
    // Most processes map many files, so lines are read only where an inode shows.
    const std::string maps = ReadKernelText("/proc/" + process + "/maps");
    bool found = false;
    for (const FileIdentity& file : wanted) {
        if (file.blockDevice || maps.find(" " + std::to_string(file.inode) + " ") == std::string::npos) continue;
        ForEachLine(maps, [&](std::string_view line) {
            const auto words = Words(line);
            found = words.size() >= 5 && SameFile(file, words[3], words[4]);
            return found;
        });
        if (found) break;
    }
    return found;
}

// The first of `wanted` that the process uses, as OtherProcessUsing counts it.
bool Uses(const std::string& process, const std::vector<FileIdentity>& wanted) {
    bool anyFile = false;
    for (const FileIdentity& file : wanted) anyFile = anyFile || !file.blockDevice;
    return HoldsOpen(process, wanted) || (anyFile && Maps(process, wanted));
}

// Half a second in all: a busy machine may keep a tool that only tried the
// device from letting go at once; a real holder is refused after it.
constexpr int kLooksAtAHolder = 25;
constexpr useconds_t kPauseBetweenLooks = 20000;

std::size_t& WalkCount() {
    static std::size_t count = 0;
    return count;
}

}  // namespace

std::string ReadKernelText(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

std::optional<dev_t> ParseDeviceNumber(const std::string& text, int base) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return std::nullopt;
    const std::string majorText = text.substr(0, colon), minorText = WithoutNewline(text.substr(colon + 1));
    const char* digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (majorText.find_first_not_of(digits) != std::string::npos || minorText.empty() ||
        minorText.find_first_not_of(digits) != std::string::npos)
        return std::nullopt;
    return makedev(std::strtoul(majorText.c_str(), nullptr, base), std::strtoul(minorText.c_str(), nullptr, base));
}

FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity identity;
    identity.blockDevice = S_ISBLK(st.st_mode);
    identity.device = identity.blockDevice ? st.st_rdev : st.st_dev;
    identity.inode = identity.blockDevice ? 0 : st.st_ino;
    return identity;
}

std::vector<LoopBinding> AttachedLoopDevices() {
    std::vector<LoopBinding> loops;
    ForEachEntry("/sys/block", [&](const std::string& name) {
        if (name.rfind("loop", 0) != 0 || !IsNumber(std::string_view(name).substr(4))) return true;
        const std::string sys = "/sys/block/" + name;
        // Only a bound loop device has a backing file.
        const std::string backingName = WithoutNewline(ReadKernelText(sys + "/loop/backing_file"));
        const auto loop = ParseDeviceNumber(ReadKernelText(sys + "/dev"));
        if (backingName.empty() || !loop) return true;
        bool unbound = false;
        if (auto binding = AskLoopDevice(name, *loop, unbound)) {
            binding->backingName = backingName;
            loops.push_back(*binding);
            return true;
        }
        if (unbound || WithoutNewline(ReadKernelText(sys + "/loop/backing_file")).empty()) return true;
        // Without its device node the name the loop driver recorded is all
        // there is; when even that leads nowhere, the binding is unknown.
        LoopBinding binding;
        binding.loop = *loop;
        binding.backingName = backingName;
        struct stat st {};
        if (::stat(backingName.c_str(), &st) == 0)
            binding.backing = IdentityOf(st);
        else
            binding.known = false;
        loops.push_back(binding);
        return true;
    });
    return loops;
}

std::optional<LoopBinding> BindingOf(const std::vector<LoopBinding>& loops, dev_t device) {
    for (const LoopBinding& binding : loops)
        if (binding.loop == device) return binding;
    return std::nullopt;
}

std::vector<dev_t> OverlappingDevices(dev_t device) {
    std::vector<dev_t> devices{device};
    const std::string sys = SysfsOf(device);
    ForEachEntry(sys, [&](const std::string& name) {
        if (Exists(sys + "/" + name + "/partition"))
            if (auto part = ParseDeviceNumber(ReadKernelText(sys + "/" + name + "/dev"))) devices.push_back(*part);
        return true;
    });
    if (Exists(sys + "/partition"))
        if (auto whole = ParseDeviceNumber(ReadKernelText(sys + "/../dev"))) devices.push_back(*whole);
    return devices;
}

bool HasHolders(dev_t device) {
    bool held = false;
    ForEachEntry(SysfsOf(device) + "/holders", [&](const std::string&) {
        held = true;
        return false;
    });
    return held;
}

std::string DeviceNode(dev_t device) {
    std::string node;
    ForEachLine(ReadKernelText(SysfsOf(device) + "/uevent"), [&](std::string_view line) {
        if (line.rfind("DEVNAME=", 0) == 0) node = "/dev/" + std::string(line.substr(8));
        return !node.empty();
    });
    return node;
}

int OpenExclusive(dev_t device, int accessMode) {
    const std::string node = DeviceNode(device);
    if (node.empty()) {
        errno = ENODEV;
        return -1;
    }
    const int fd = ::open(node.c_str(), accessMode | O_EXCL | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    // The node is found by name, so what was opened must prove to be the device.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISBLK(st.st_mode) || st.st_rdev != device) {
        ::close(fd);
        errno = ENODEV;
        return -1;
    }
    return fd;
}

std::optional<pid_t> ProcessUsing(const FileIdentity& file) {
    ++WalkCount();
    const std::string self = std::to_string(::getpid());
    std::optional<pid_t> found;
    ForEachEntry("/proc", [&](const std::string& name) {
        if (IsNumber(name) && name != self && Uses(name, {file}))
            found = static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10));
        return !found;
    });
    return found;
}

std::optional<std::string> OtherProcessUsing(const std::vector<FileIdentity>& wanted) {
    if (wanted.empty()) return std::nullopt;
    ++WalkCount();
    const std::string self = std::to_string(::getpid());
    std::optional<std::string> holder;
    ForEachEntry("/proc", [&](const std::string& name) {
        if (!IsNumber(name) || name == self || !Uses(name, wanted)) return true;
        // A tool that only tried the device (say, another losetup that found
        // it bound) lets go within moments; a holder keeps it.
        for (int look = 0; look < kLooksAtAHolder; ++look) {
            ::usleep(kPauseBetweenLooks);
            if (!Uses(name, wanted)) return true;
        }
        holder = "process " + name + " (" + WithoutNewline(ReadKernelText("/proc/" + name + "/comm")) + ")";
        return false;
    });
    return holder;
}

std::string ProcessName(pid_t process) {
    return WithoutNewline(ReadKernelText("/proc/" + std::to_string(process) + "/comm"));
}

std::string MountPointOf(dev_t device) {
    // "36 35 7:3 / /mnt/floppy rw,relatime - vfat /dev/loop3 rw"; a blank in
    // the mount point stands there as "\040".
    std::string point;
    ForEachLine(ReadKernelText("/proc/self/mountinfo"), [&](std::string_view line) {
        const auto words = Words(line);
        if (words.size() < 5 || ParseDeviceNumber(std::string(words[2])) != device) return false;
        for (std::size_t i = 0; i < words[4].size(); ++i) {
            const std::string_view rest = words[4].substr(i);
            if (rest.size() >= 4 && rest[0] == '\\' && IsNumber(rest.substr(1, 3))) {
                point += static_cast<char>(std::strtol(std::string(rest.substr(1, 3)).c_str(), nullptr, 8));
                i += 3;
            } else {
                point += rest[0];
            }
        }
        return true;
    });
    return point;
}

std::size_t ProcessWalks() { return WalkCount(); }

bool LockedByAnyone(const FileIdentity& file) {
    if (file.blockDevice) return false;
    bool found = false;
    // "1: POSIX  ADVISORY  WRITE 1234 fd:01:5678 0 EOF"; a waiter's line holds "->".
    ForEachLine(ReadKernelText("/proc/locks"), [&](std::string_view line) {
        if (line.find("->") != std::string_view::npos) return false;
        for (std::string_view word : Words(line)) {
            const std::size_t last = word.rfind(':');
            if (last == std::string_view::npos || word.find(':') == last) continue;
            found = SameFile(file, word.substr(0, last), word.substr(last + 1));
            if (found) return true;
        }
        return false;
    });
    return found;
}

int OpenBackingFile(const LoopBinding& binding) {
    const FileIdentity& file = binding.backing;
    errno = ENOENT;
    if (!binding.known || file.blockDevice || binding.backingName.empty()) return -1;
    // Looked at before it is opened, so that a name that now leads to a
    // device or a pipe is never opened at all.
    struct stat st {};
    if (::lstat(binding.backingName.c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode) || IdentityOf(st) != file) {
        errno = ENOENT;
        return -1;
    }
    const int fd = ::open(binding.backingName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || IdentityOf(st) != file) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    return fd;
}

std::optional<bool> BackingFileLocked(int fd) {
    // A write lock over the whole file meets every POSIX or OFD lock that
    // another open file holds, shared or exclusive, on any range.
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) return std::nullopt;
    if (probe.l_type != F_UNLCK) return true;
    // Where flock is made of byte-range locks (NFS) a read-only descriptor
    // cannot take one; only the lock table tells there.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;
    if (errno == EWOULDBLOCK) return true;
    return std::nullopt;
}

}  // namespace tamrix::posix
