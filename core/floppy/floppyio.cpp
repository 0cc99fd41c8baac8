// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "floppy/floppyio.h"
#include "floppy/floppyio_internal.h"

namespace tamrix {

// Picks the Windows-family path for a disk write and supplies the steps around it: opening and
// locking the device, reading the image, judging its size and checking the result. WriteDiskImage
// clears the report, asks the platform for its family, hands over to WriteImageNT or WriteImage9x,
// and notes any exception in the report before passing it on. ImageSource feeds the image in
// sector-padded chunks. VerifyImage opens the image a second time and compares it with what the
// caller's read function brings back from the disk, so it must run after the last chunk is
// written.
std::uint32_t DosAddress(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

// `near` supplies the upper 32 bits, corrected by one 4 GiB span when that lands too far away.
// With `near` 0x100001000 and address 0xFFFFF000, the first guess 0x1FFFFF000 is more than 2 GiB
// above, so one span comes off and 0xFFFFF000 remains, 0x2000 below `near`.
const void* ResolveDosAddress(const void* near, std::uint32_t address) {
    if constexpr (sizeof(void*) <= sizeof(std::uint32_t)) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address));
    } else {
        // Of the pointers with these low 32 bits, the one within 2 GiB of `near`.
        constexpr std::uint64_t kSpan = 0x100000000ull;
        const std::uint64_t base = reinterpret_cast<std::uintptr_t>(near);
        std::uint64_t full = (base & ~(kSpan - 1)) | address;
        if (full > base && full - base > kSpan / 2) full -= kSpan;
        if (full < base && base - full > kSpan / 2) full += kSpan;
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(full));
    }
}

bool WriteDiskImage(const std::string& imageFile, const std::string& drive, TDiskProgress& progress,
                    TDiskWriteReport& report) {
    // A report the caller uses again must not carry the sector or reason of an earlier write.
    report = TDiskWriteReport{};
    try {
        OSVersionInfoA version;
        // GetVersionExA reads this size to learn which structure it was given, so it is set before
        // the call.
        version.dwOSVersionInfoSize = sizeof version;
        CurrentPlatform().GetVersionExA(version);
        if (version.dwPlatformId == win::VER_PLATFORM_WIN32_NT) return WriteImageNT(imageFile, drive, progress, report);
        return WriteImage9x(imageFile, drive, progress, report);
    } catch (const EDriveRefused& refused) {
        // EDriveRefused is itself a std::exception, so its handler has to come first or UserReason
        // would be lost. The bare rethrow keeps the exception's own type for the caller.
        report.Written = report.Verified = false;
        report.Reason = refused.what();
        report.UserReason = refused.Reason();
        throw;
    } catch (const std::exception& error) {
        report.Written = report.Verified = false;
        report.Reason = error.what();
        throw;
    }
}

bool WriteDiskImage(const std::string& imageFile, const std::string& drive, TDiskProgress& progress) {
    TDiskWriteReport report;
    return WriteDiskImage(imageFile, drive, progress, report);
}

RawHandle OpenDriveDevice(const std::string& drive) {
    // Read access is asked for as well as write because WriteImageNT reads the disk back through
    // the same handle.
    return CurrentPlatform().CreateFileA(RawDriveName(drive), win::GENERIC_READ | win::GENERIC_WRITE,
                                         win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, win::OPEN_EXISTING,
                                         win::FILE_FLAG_NO_BUFFERING | win::FILE_FLAG_WRITE_THROUGH);
}

RawHandle OpenVWin32Device() {
    return CurrentPlatform().CreateFileA("\\\\.\\vwin32", 0, 0, 0, win::FILE_FLAG_DELETE_ON_CLOSE);
}

namespace {
bool VolumeControl(RawHandle handle, std::uint32_t code) {
    // These control codes carry no data either way, but a call without an overlapped structure
    // still needs somewhere to put the byte count.
    std::uint32_t returned = 0;
    return CurrentPlatform().DeviceIoControl(handle, code, nullptr, 0, nullptr, 0, &returned);
}
}  // namespace

bool LockVolume(RawHandle handle) { return VolumeControl(handle, win::FSCTL_LOCK_VOLUME); }
bool UnlockVolume(RawHandle handle) { return VolumeControl(handle, win::FSCTL_UNLOCK_VOLUME); }
bool DismountVolume(RawHandle handle) { return VolumeControl(handle, win::FSCTL_DISMOUNT_VOLUME); }

namespace floppy {

std::string WithCode(const std::string& text, std::uint32_t code) { return text + " (" + std::to_string(code) + ")"; }

void RequireImage(const std::string& imageFile, TDiskProgress& progress) {
    progress.SetPosition(0);
    if (!CurrentPlatform().FileExists(imageFile)) throw std::runtime_error("Specified file image does not exist");
}

// WriteImageNT and ProbeDrive declare the device before its VolumeLock, so the lock is released
// while the handle is still open. Keep that order.
DeviceHandle::~DeviceHandle() {
    if (Valid()) CurrentPlatform().CloseHandle(handle_);
}

bool VolumeLock::Release() {
    // Later calls return true whatever the first one returned, so the outcome has to be taken from
    // the first call.
    if (released_) return true;
    released_ = true;
    UnlockVolume(handle_);
    // The dismount comes last, so the error number WriteImageNT reads after a failure belongs to
    // it and not to the unlock.
    return DismountVolume(handle_);
}

AlignedBuffer::AlignedBuffer(std::size_t size)
    : data_(static_cast<unsigned char*>(::operator new(size, std::align_val_t(kBufferAlignment)))) {}

// Memory from the aligned operator new must go back through the aligned delete with the same
// alignment.
AlignedBuffer::~AlignedBuffer() { ::operator delete(data_, std::align_val_t(kBufferAlignment)); }

// Neither position_ nor ended_ is reset here, so each pass over an image takes a fresh
// ImageSource.
bool ImageSource::Open(const std::string& path) {
    Platform& platform = CurrentPlatform();
    const auto info = platform.FileLookup(path);
    if (!info) return false;
    file_ = platform.OpenRead(path);
    size_ = info->Length;
    return file_ != nullptr;
}

// `chunkSize` must be a multiple of 512 and the buffer at least that large, or the padding could
// run past its end. A 1000-byte image gives 1024 bytes, the last 24 of them zero, and then 0 on
// the next call.
std::int64_t ImageSource::NextChunk(unsigned char* buffer, std::size_t chunkSize) {
    std::size_t filled = 0;
    chunkOffset_ = position_;
    while (!ended_ && filled < chunkSize) {
        // position_ moves only after the loop, so the bytes gathered in this call are subtracted
        // too. No request exceeds `left`, so the subtraction cannot wrap.
        const std::uint64_t left = size_ - position_ - filled;
        if (left == 0) {
            ended_ = true;
            break;
        }
        const std::size_t ask = static_cast<std::size_t>(std::min<std::uint64_t>(chunkSize - filled, left));
        const std::int64_t got = file_->Read(buffer + filled, ask);
        if (got < 0) return -1;
        // Without this, a file that ends short of size_ would keep the loop asking for ever.
        if (got == 0) ended_ = true;
        filled += static_cast<std::size_t>(got);
    }
    // Counted before the padding, so Percent() measures real image bytes.
    position_ += filled;
    const std::size_t tail = filled % kSectorSize;
    if (tail != 0) {
        std::memset(buffer + filled, 0, kSectorSize - tail);
        filled += kSectorSize - tail;
    }
    return static_cast<std::int64_t>(filled);
}

int ImageSource::Percent() const {
    if (size_ == 0) return 0;
    // Multiplying first keeps the fraction: 73728 of 1474560 bytes gives 5, where dividing first
    // would give 0.
    const std::int64_t percent = static_cast<std::int64_t>(position_) * 100 / static_cast<std::int64_t>(size_);
    return percent > 100 ? 100 : static_cast<int>(percent);
}

std::string SizeRefusal(std::uint64_t imageBytes, std::optional<std::uint64_t> diskBytes) {
    if (imageBytes > kLargestImage)
        return "the image holds " + std::to_string(imageBytes) + " bytes, more than any floppy";
    // The padded length is what must fit: an image of 1474561 bytes takes 1475072 on the disk and
    // is refused by one of 1474560.
    const std::uint64_t onDisk = (imageBytes + kSectorSize - 1) / kSectorSize * kSectorSize;
    if (diskBytes && onDisk > *diskBytes)
        return "the image holds " + std::to_string(imageBytes) + " bytes, the disk only " + std::to_string(*diskBytes);
    return "";
}

std::string SizeReason(std::uint64_t imageBytes, std::optional<std::uint64_t> diskBytes) {
    if (SizeRefusal(imageBytes, diskBytes).empty()) return "";
    if (imageBytes > kLargestImage)
        return "The image holds " + std::to_string(imageBytes) + " bytes, more than any floppy disk.";
    // `diskBytes` has a value here: past the check above, SizeRefusal can only have refused by
    // comparing with a known disk size.
    std::string smaller = "The disk holds only " + std::to_string(*diskBytes) + " bytes, fewer than the " +
                          std::to_string(imageBytes) + " bytes of the image.";
    // Installation data that boot need more than a 1.44 MB floppy: say where their disks fit.
    if (imageBytes == kLargestImage)
        return smaller +
               " These installation data make 2.88 MB floppies: they fit a 2.88 MB drive, or a new image "
               "file for a virtual machine.";
    return smaller;
}

std::optional<std::size_t> FirstDifferentSector(const unsigned char* a, const unsigned char* b, std::size_t count) {
    if (std::memcmp(a, b, count) == 0) return std::nullopt;
    for (std::size_t sector = 0; sector * kSectorSize < count; ++sector) {
        const std::size_t start = sector * kSectorSize;
        // The last piece may be shorter than a sector: with a count of 700, the second comparison
        // covers 188 bytes.
        if (std::memcmp(a + start, b + start, std::min(kSectorSize, count - start)) != 0) return sector;
    }
    return std::nullopt;
}

std::uint32_t SectorNumber(std::uint64_t offset) { return static_cast<std::uint32_t>(offset / kSectorSize + 1); }

namespace {

// A chunk that would not read as a whole is read sector by sector, so the
// report names the first sector that is really bad rather than the chunk.
// Nothing when every sector reads back the same after all.
std::optional<std::uint64_t> FirstBadSector(std::uint64_t offset, std::uint32_t count, const unsigned char* expected,
                                            unsigned char* actual, const ReadSectors& read) {
    for (std::uint32_t start = 0; start < count; start += kSectorSize) {
        // A failed read ends the test before the comparison, which would otherwise look at bytes
        // the read did not deliver.
        if (!read(offset + start, kSectorSize, actual + start) ||
            std::memcmp(actual + start, expected + start, kSectorSize) != 0)
            return offset + start;
    }
    return std::nullopt;
}

}  // namespace

bool VerifyImage(const std::string& imageFile, std::size_t chunkSize, unsigned char* expected, unsigned char* actual,
                 const ReadSectors& read, TDiskProgress& progress, TDiskWriteReport& report) {
    progress.VerifyStarted();
    progress.SetPosition(0);
    ImageSource image;
    if (!image.Open(imageFile)) {
        report.Reason = "the image could not be opened again to compare the disk with it";
        return false;
    }
    for (;;) {
        const std::int64_t count = image.NextChunk(expected, chunkSize);
        if (count < 0) {
            report.Reason = "the image could not be read again to compare the disk with it";
            return false;
        }
        if (count == 0) break;
        const std::uint64_t offset = image.ChunkOffset();
        const auto bytes = static_cast<std::uint32_t>(count);
        if (!read(offset, bytes, actual)) {
            // Taken before the sector-by-sector retry, whose own reads may replace the last error.
            const std::uint32_t code = CurrentPlatform().GetLastError();
            // When the retry finds no bad sector, the chunk counts as equal and the comparison
            // goes on.
            if (const auto bad = FirstBadSector(offset, bytes, expected, actual, read)) {
                report.DifferentSector = SectorNumber(*bad);
                report.Reason = WithCode(
                    "sector " + std::to_string(*report.DifferentSector) + " of the disk could not be read back", code);
                return false;
            }
        } else if (const auto sector = FirstDifferentSector(expected, actual, bytes)) {
            // The index is relative to the chunk: sector 3 of the chunk at 73728 starts at byte
            // 75264, reported as sector 148.
            report.DifferentSector = SectorNumber(offset + *sector * kSectorSize);
            report.Reason = "sector " + std::to_string(*report.DifferentSector) +
                            " of the disk reads back different from the image";
            return false;
        }
        progress.SetPosition(image.Percent());
        progress.ProcessMessages();
    }
    // Reached only when the image has run out with no difference found; the failing ways out leave
    // Verified as it was.
    report.Verified = true;
    return true;
}

}  // namespace floppy
}  // namespace tamrix
