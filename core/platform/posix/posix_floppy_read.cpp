// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the floppy's FAT volume back from the disk itself, a file of it with
// mtools or the whole volume at once: the target is checked and claimed for
// reading (or is the build's hold), then flushed and its cached pages let go
// before the volume is read, so a disk that did not keep what was written
// onto it shows it here.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/posix/posix_descriptor.h"
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_volume.h"

namespace tamrix {
namespace {

// A file held in memory, read like any other.
class MemoryFile final : public PlatformFile {
public:
    explicit MemoryFile(std::string contents) : contents_(std::move(contents)) {}
    std::int64_t Read(void* buffer, std::size_t count) override {
        const std::size_t n = std::min(count, contents_.size() - position_);
        std::memcpy(buffer, contents_.data() + position_, n);
        position_ += n;
        return static_cast<std::int64_t>(n);
    }
    std::int64_t Write(const void*, std::size_t) override { return -1; }
    bool Close() override { return true; }

private:
    std::string contents_;
    std::size_t position_ = 0;
};

std::string ReadWhole(int fd) {
    std::string contents;
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    return contents;
}

}  // namespace

std::unique_ptr<posix::CheckedVolume> PosixPlatform::VolumeFromMedium() {
    std::uint32_t refusal = 0;
    HeldTarget* held = held_;
    auto volume = held ? posix::CheckedVolume::OfHeld(held->fd, held->claim)
                       : posix::CheckedVolume::Open(FloppyTarget(), refusal);
    if (!volume || (refusal = volume->Load()) != 0) {
        SetDriveFault(refusal);
        return nullptr;
    }
    return volume;
}

VolumeRead PosixPlatform::ReadDriveAFileSystem(std::string& volume) {
    std::uint32_t refusal = 0;
    HeldTarget* held = held_;
    auto checked = held ? posix::CheckedVolume::OfHeld(held->fd, held->claim)
                        : posix::CheckedVolume::Open(FloppyTarget(), refusal);
    if (!checked || (refusal = checked->ReadFileSystem(volume)) != 0) {
        SetDriveFault(refusal);
        return VolumeRead::Failed;
    }
    return VolumeRead::Read;
}

std::uint32_t PosixPlatform::HeldDiskFault() const { return held_ != nullptr ? held_->claim.DiskFault() : 0; }

bool PosixPlatform::StillOnDriveA(const std::string& /*floppyPath*/) {
    const std::uint32_t fault = HeldDiskFault();
    if (fault != 0) SetDriveFault(fault);
    return fault == 0;
}

VolumeRead PosixPlatform::ReadDriveAVolume(std::string& volume) {
    // The image's read-back holds the whole disk as its medium gave it, with
    // nothing written since: the disk is not read a second time.
    if (HeldTarget* held = held_; held != nullptr && !held->readBack.empty()) {
        const auto size = posix::TargetSize(held->fd, held->blockDevice);
        if (size && held->readBack.size() == *size) {
            if (const std::uint32_t fault = HeldDiskFault()) {
                SetDriveFault(fault);
                return VolumeRead::Failed;
            }
            volume = held->readBack;
            return VolumeRead::Read;
        }
    }
    const auto medium = VolumeFromMedium();
    if (!medium) return VolumeRead::Failed;
    volume = medium->Bytes();
    return VolumeRead::Read;
}

std::unique_ptr<PlatformFile> PosixPlatform::OpenFloppyFile(const std::string& floppyPath) {
    const std::string volumePath = posix::VolumePath(floppyPath);
    if (volumePath.size() <= 3 || volumePath.back() == '/') {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto volume = VolumeFromMedium();
    if (!volume) return nullptr;

    // mtools writes the file into an anonymous memory file handed to it by
    // descriptor, so nothing lands in a folder and no name can be raced.
    posix::Descriptor copy(::memfd_create("floppy-file", MFD_CLOEXEC));
    if (copy.fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    const std::string into = "/dev/fd/" + std::to_string(posix::CheckedVolume::kFirstPassedFd);
    auto result = volume->Run({"mcopy", "-n", "-o", volumePath, into}, {copy.fd});
    if (!result.started) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (result.exitCode != 0) {
        if (const std::uint32_t fault = volume->DriveFault()) {
            SetDriveFault(fault);
            return nullptr;
        }
        SetLastError(result.output.find("not found") != std::string::npos ? win::ERROR_FILE_NOT_FOUND
                                                                          : win::ERROR_READ_FAULT);
        return nullptr;
    }
    return std::make_unique<MemoryFile>(ReadWhole(copy.fd));
}

}  // namespace tamrix
