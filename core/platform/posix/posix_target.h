// SPDX-License-Identifier: GPL-3.0-or-later
// What the POSIX platform checks and holds before it writes to, or reads
// from, the drive A: target. The target is opened once by its name exactly as
// given; every check and every later use goes through that descriptor.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/posix_medium.h"

namespace tamrix::posix {

// How the target is to be used while it is held.
enum class TargetUse {
    RawWrite,    // this program writes the whole device
    VolumeRead,  // a tool (mtools) reads files out of its volume
};

// What this program holds on the target: an OFD lock and a flock on the
// target itself, a write lease on a target file, an exclusive claim on each
// device a loop target stands on and a flock on the file at the bottom of
// it. Released when destroyed; the target stays open.
class TargetClaim {
public:
    TargetClaim() = default;
    ~TargetClaim();
    TargetClaim(TargetClaim&& other) noexcept;
    TargetClaim& operator=(TargetClaim&& other) noexcept;
    TargetClaim(const TargetClaim&) = delete;
    TargetClaim& operator=(const TargetClaim&) = delete;

    // Checks that no one else uses the target open as `fd` and claims it for
    // `use`; 0, or the Windows error why it may not be used now. A block
    // device's descriptor is replaced by an exclusive one of the same device.
    std::uint32_t Take(int& fd, TargetUse use);
    // Gives up the locks and claims; the descriptor stays open.
    void Release();
    bool Held() const { return fd_ >= 0; }
    // The Windows error for I/O on the held target that failed with `err`:
    // a drive unplugged, or a disk taken out or changed since the claim,
    // reads as such.
    std::uint32_t FaultOf(int err) const;
    // What became of the drive since the claim, with no I/O failing: its
    // disk taken out or changed, or the drive unplugged; 0 while it holds
    // the disk it held.
    std::uint32_t DriveFault() const;
    // The same for a removable drive; 0 for any other target, whose medium
    // cannot change under the claim.
    std::uint32_t DiskFault() const { return Removable() ? DriveFault() : 0; }
    // True for a drive whose disk can be taken out or changed while held.
    bool Removable() const { return medium_.removable; }
    // Who holds the target, when the last refusal found out ("process 1234 (qemu)").
    const std::string& Holder() const { return holder_; }

private:
    int fd_ = -1;
    MediumIdentity medium_;
    bool leased_ = false;
    std::vector<int> beneath_;  // the devices and the file a loop target stands on
    std::string holder_;
};

// Opens the target by its name exactly as given; -1 with errno set. A file
// that another program holds a lease on is in use (EWOULDBLOCK): waiting
// for it to let go would hang the build. A device waits as devices do at
// their opening (a floppy drive checks for its disk).
int OpenTargetByName(const std::string& path, int accessMode);

// Size in bytes of an open regular file or block device.
std::optional<std::uint64_t> TargetSize(int fd, bool blockDevice);

}  // namespace tamrix::posix
