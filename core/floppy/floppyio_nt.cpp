// SPDX-License-Identifier: GPL-3.0-or-later
// The NT family: the volume itself is opened unbuffered and written
// through, locked, written with plain file writes, read back while still
// locked, then unlocked and dismounted so the system rereads it.
#include <stdexcept>
#include <utility>

#include "floppy/floppyio.h"
#include "floppy/floppyio_internal.h"

namespace tamrix {

EDriveRefused EDriveRefused::OpenRefused(std::uint32_t code, std::string reason) {
    return EDriveRefused(floppy::WithCode("Unable to open the specified drive", code), code, false, std::move(reason));
}

EDriveRefused EDriveRefused::LockRefused(std::uint32_t code, std::string reason) {
    return EDriveRefused(floppy::WithCode("Failed to lock destination drive", code), code, true, std::move(reason));
}

EDriveRefused EDriveRefused::TooSmall(std::uint64_t imageBytes, std::uint64_t diskBytes) {
    return EDriveRefused("The disk in the drive is smaller than the image", win::ERROR_DISK_FULL, true,
                         floppy::SizeReason(imageBytes, diskBytes));
}

namespace {

// The device opened and its volume locked, or EDriveRefused.
void RequireLockedVolume(const floppy::DeviceHandle& device) {
    Platform& platform = CurrentPlatform();
    if (!device.Valid()) {
        // Read before anything else runs: building the message allocates,
        // and on Windows that may touch the last error.
        const std::uint32_t code = platform.GetLastError();
        throw EDriveRefused::OpenRefused(code, platform.LastErrorReason());
    }
    if (!LockVolume(device.Get())) {
        const std::uint32_t code = platform.GetLastError();
        std::string reason = platform.LastErrorReason();
        DismountVolume(device.Get());
        throw EDriveRefused::LockRefused(code, std::move(reason));
    }
}

// The disk's size in bytes, when the device tells it.
std::optional<std::uint64_t> DiskSize(RawHandle device) {
    std::int64_t length = 0;
    std::uint32_t returned = 0;
    if (!CurrentPlatform().DeviceIoControl(device, win::IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length,
                                           &returned) ||
        returned != sizeof length || length < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(length);
}

bool ReadAt(RawHandle device, std::uint64_t offset, std::uint32_t count, unsigned char* into) {
    Platform& platform = CurrentPlatform();
    std::uint32_t got = 0;
    if (!platform.SetFilePointer(device, offset)) return false;
    return platform.ReadFile(device, into, count, &got) && got == count;
}

// Copies the image onto the locked volume, chunk by chunk.
bool WriteChunks(const std::string& imageFile, RawHandle device, unsigned char* buffer, TDiskProgress& progress,
                 TDiskWriteReport& report) {
    Platform& platform = CurrentPlatform();
    floppy::ImageSource image;
    if (!image.Open(imageFile)) {
        report.Reason = floppy::WithCode("the image could not be opened", platform.GetLastError());
        return false;
    }
    const std::optional<std::uint64_t> diskSize = DiskSize(device);
    const std::string refusal = floppy::SizeRefusal(image.Size(), diskSize);
    if (!refusal.empty()) {
        report.Reason = refusal;
        report.UserReason = floppy::SizeReason(image.Size(), diskSize);
        return false;
    }
    bool wroteAny = false;
    for (;;) {
        const std::int64_t count = image.NextChunk(buffer, kNTChunkSize);
        if (count < 0) {
            report.Reason = floppy::WithCode("the image could not be read", platform.GetLastError());
            return false;
        }
        if (count == 0) break;
        std::uint32_t written = 0;
        if (!platform.WriteFile(device, buffer, static_cast<std::uint32_t>(count), &written) || written != count) {
            const std::uint32_t code = platform.GetLastError();
            report.UserReason = platform.LastErrorReason();
            // The bytes that went on tell the first sector that did not.
            report.Reason =
                floppy::WithCode("sector " + std::to_string(floppy::SectorNumber(image.ChunkOffset() + written)) +
                                     " of the disk could not be written, the write from sector " +
                                     std::to_string(floppy::SectorNumber(image.ChunkOffset())) + " on came up short, " +
                                     std::to_string(written) + " of " + std::to_string(count) + " bytes",
                                 code);
            return false;
        }
        wroteAny = true;
        // The write returns once the chunk is on the medium, so the bar
        // shows what the disk really holds, at the pace of the drive.
        progress.SetPosition(image.Percent());
        progress.ProcessMessages();
    }
    if (!wroteAny) report.Reason = "the image is empty";
    return wroteAny;
}

// Copies the image, brings it to the medium and reads it back. Every
// "false" leaves its reason in the report.
bool CopyAndVerify(const std::string& imageFile, RawHandle device, TDiskProgress& progress, TDiskWriteReport& report) {
    Platform& platform = CurrentPlatform();
    floppy::AlignedBuffer buffer(kNTChunkSize);
    if (!WriteChunks(imageFile, device, buffer.Get(), progress, report)) return false;
    if (!platform.FlushFileBuffers(device)) {
        report.Reason = floppy::WithCode("the written image could not be brought to the disk", platform.GetLastError());
        report.UserReason = platform.LastErrorReason();
        return false;
    }
    report.Written = true;

    floppy::AlignedBuffer readBack(kNTChunkSize);
    return floppy::VerifyImage(
        imageFile, kNTChunkSize, buffer.Get(), readBack.Get(),
        [device](std::uint64_t offset, std::uint32_t count, unsigned char* into) {
            return ReadAt(device, offset, count, into);
        },
        progress, report);
}

}  // namespace

void ProbeDrive(const std::string& drive, const std::string& imageFile) {
    floppy::DeviceHandle device(OpenDriveDevice(drive));
    RequireLockedVolume(device);
    floppy::VolumeLock lock(device.Get());
    const std::optional<FileInfo> image = CurrentPlatform().FileLookup(imageFile);
    const std::optional<std::uint64_t> diskSize = DiskSize(device.Get());
    if (image && !floppy::SizeRefusal(image->Length, diskSize).empty())
        throw EDriveRefused::TooSmall(image->Length, *diskSize);
}

bool WriteImageNT(const std::string& imageFile, const std::string& drive, TDiskProgress& progress,
                  TDiskWriteReport& report) {
    Platform& platform = CurrentPlatform();
    floppy::RequireImage(imageFile, progress);
    // An image too large for any floppy is refused before a drive is touched.
    if (const auto info = platform.FileLookup(imageFile)) {
        report.Reason = floppy::SizeRefusal(info->Length, std::nullopt);
        if (!report.Reason.empty()) return false;
    }

    floppy::DeviceHandle device(OpenDriveDevice(drive));
    RequireLockedVolume(device);
    floppy::VolumeLock lock(device.Get());

    bool done = false;
    try {
        done = CopyAndVerify(imageFile, device.Get(), progress, report);
    } catch (const std::exception& error) {
        // An image copied only in part is a failed write, whatever stopped it.
        report.Reason = std::string("stopped by an error: ") + error.what();
    } catch (...) {
        report.Reason = "stopped by an error";
    }
    if (!lock.Release()) {
        const std::uint32_t code = platform.GetLastError();
        if (done || report.Reason.empty()) {
            report.Reason = floppy::WithCode("the dismount could not bring the image to the disk", code);
            report.UserReason = platform.LastErrorReason();
        }
        report.Written = report.Verified = false;
        return false;
    }
    return done;
}

}  // namespace tamrix
