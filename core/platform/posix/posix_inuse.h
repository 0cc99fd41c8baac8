// SPDX-License-Identifier: GPL-3.0-or-later
// Who else uses a file or a block device, as the kernel tells it: loop
// devices, stacked drivers, the lock table and other processes' open files.
// Files are named by device and inode, never by a path, so a hard link, a
// bind mount or a renamed file cannot hide them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tamrix::posix {

// A regular file (its file system's device and its inode) or a block device
// (its own device number; the node it was reached by does not matter).
struct FileIdentity {
    bool blockDevice = false;
    dev_t device = 0;
    ino_t inode = 0;

    bool operator==(const FileIdentity&) const = default;
};

// The identity of what `st` describes.
FileIdentity IdentityOf(const struct stat& st);

// A bound loop device and the file or device it reads and writes.
struct LoopBinding {
    dev_t loop = 0;
    FileIdentity backing;
    // The backing file's name as the loop driver recorded it, which may lead
    // elsewhere by now (renamed, deleted, out of this namespace's sight).
    std::string backingName;
    // False when the loop device could not be asked: it may be backed by anything.
    bool known = true;
};

// Every bound loop device of the system, whichever mount namespace uses it.
std::vector<LoopBinding> AttachedLoopDevices();

// The binding of `device` when it is a bound loop device.
std::optional<LoopBinding> BindingOf(const std::vector<LoopBinding>& loops, dev_t device);

// The block devices whose contents overlap `device`: itself, its partitions,
// and the disk it is a partition of.
std::vector<dev_t> OverlappingDevices(dev_t device);

// True when a stacked driver (device-mapper, md, bcache) holds the device.
bool HasHolders(dev_t device);

// A descriptor of the block device opened O_EXCL, which the kernel refuses
// while the device is mounted in any namespace or claimed by a driver; -1
// with errno set when it cannot be had.
int OpenExclusive(dev_t device, int accessMode);

// A process other than this one that uses the file as OtherProcessUsing
// counts it, to name it in a refusal; nothing when there is none.
std::optional<pid_t> ProcessUsing(const FileIdentity& file);

// The command name of a process ("qemu-system-x86"); empty once it has gone.
std::string ProcessName(pid_t process);

// "/dev/loop3" for a block device, from the kernel's own name of it; empty when unknown.
std::string DeviceNode(dev_t device);

// Where a block device is mounted, as this process sees the mounts; empty
// when nowhere (another namespace may still have it mounted).
std::string MountPointOf(dev_t device);
// One look through every other process's open files and mappings for any
// of `wanted`: a regular file counts when it is open or mapped at all, a
// block device when it is open for writing (readers such as a disk probe
// do no harm). "process 1234 (qemu-system-x86)" of the first one found, or
// nothing. Its cost grows with the processes of the machine, so a claim
// makes at most one.
std::optional<std::string> OtherProcessUsing(const std::vector<FileIdentity>& wanted);

// How many times this process has looked through the others (for tests).
std::size_t ProcessWalks();

// True when the kernel's lock table holds a lock of any kind on the file.
// Reading the table costs tens of milliseconds on some kernels, so it is
// only for a file that cannot be opened and asked (see BackingFileLocked).
bool LockedByAnyone(const FileIdentity& file);

// The regular file under a loop device, opened read-only by the name the
// loop driver recorded and proven by its device and inode to be that file;
// -1 with errno set when it cannot be had. A lease holder makes it
// EWOULDBLOCK, never a wait.
int OpenBackingFile(const LoopBinding& binding);

// Whether anyone holds a lock on the file open as `fd` (an OpenBackingFile
// descriptor), as the kernel answers it at once: a POSIX or OFD lock of any
// kind, or a flock. On the way the descriptor takes an exclusive flock of
// its own, held until it is closed. Nothing when the file system cannot
// tell, so that the lock table has to.
std::optional<bool> BackingFileLocked(int fd);

// The whole text of a kernel file (procfs, sysfs); empty when unreadable.
std::string ReadKernelText(const std::string& path);

// The device number of a "major:minor" text; nothing when it is none.
std::optional<dev_t> ParseDeviceNumber(const std::string& text, int base = 10);

}  // namespace tamrix::posix
