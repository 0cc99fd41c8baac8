// What the POSIX platform checks before it writes to the drive A: target.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tamrix::posix {

// True when a mount table in /proc/self/mountinfo form names the target:
// a block device by its device number, a file by its path (a direct source
// such as a FUSE mount) or by a loop device backed by it.
bool MountTableNames(const std::string& mountinfo, bool blockDevice, dev_t device,
                     const std::string& canonicalPath, const std::string& loopDevicesOfPath);

// The device numbers ("7:3") of the mounts whose device may be a loop
// device or a partition of one: the only ones a file can be mounted through.
std::vector<std::string> MountedLoopCandidates(const std::string& mountinfo);

// The same for this system's mount table and loop devices, for the target
// open as `fd` under `path`.
bool IsMounted(int fd, const std::string& path, bool blockDevice, dev_t device);

// Size in bytes of an open regular file or block device.
std::optional<std::uint64_t> TargetSize(int fd, bool blockDevice);

// Windows error why the target may not be written now (too large or
// mounted), or 0.
std::uint32_t TargetRefusal(int fd, const std::string& path);

}  // namespace tamrix::posix
