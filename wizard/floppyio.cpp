/*
 * Picks the image writer for the running Windows family and supplies the device, volume and
 * image-reading steps the writers are built from. A writer calls RequireImage first, opens its
 * device, then loops over ImageSource::NextChunk until it returns 0. System calls go through
 * CurrentPlatform(), and the handle and lock owners release in their destructors, so early returns
 * and exceptions clean up too.
 */
#include <cstring>
#include <stdexcept>

#include "floppyio.h"
#include "floppyio_internal.h"

namespace tamrix {

// Keeps only the low 32 bits; on a 64-bit build ResolveDosAddress restores the rest.
std::uint32_t DosAddress(const void* pointer) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(pointer));
}

const void* ResolveDosAddress(const void* near, std::uint32_t address) {
    if constexpr (sizeof(void*) <= sizeof(std::uint32_t)) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address));
    } else {
        // Of the pointers with these low 32 bits, the one within 2 GiB of `near`.
        constexpr std::uint64_t kSpan = 0x100000000ull;
        const std::uint64_t base = reinterpret_cast<std::uintptr_t>(near);
        // Borrows the high half of `near`, which is wrong when the block straddles a 4 GiB
        // boundary. With near 0x100000010 and address 0xFFFFFFF0 this gives 0x1FFFFFFF0, too far
        // above, so the next line takes one span off and yields 0xFFFFFFF0. The line after it
        // handles the opposite case.
        std::uint64_t full = (base & ~(kSpan - 1)) | address;
        if (full > base && full - base > kSpan / 2) full -= kSpan;
        if (full < base && base - full > kSpan / 2) full += kSpan;
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(full));
    }
}

bool WriteDiskImage(const std::string& imageFile, const std::string& drive, TDiskProgress& progress) {
    OSVersionInfoA version;
    // GetVersionEx requires the structure size to be filled in before the call.
    version.dwOSVersionInfoSize = sizeof version;
    CurrentPlatform().GetVersionExA(version);
    if (version.dwPlatformId == win::VER_PLATFORM_WIN32_NT) return WriteImageNT(imageFile, drive, progress);
    return WriteImage9x(imageFile, drive, progress);
}

RawHandle OpenDriveDevice(const std::string& drive) {
    return CurrentPlatform().CreateFileA("\\\\.\\" + drive, win::GENERIC_READ | win::GENERIC_WRITE,
                                         win::FILE_SHARE_READ | win::FILE_SHARE_WRITE, win::OPEN_EXISTING, 0);
}

RawHandle OpenVWin32Device() {
    return CurrentPlatform().CreateFileA("\\\\.\\vwin32", 0, 0, 0, win::FILE_FLAG_DELETE_ON_CLOSE);
}

namespace {
bool VolumeControl(RawHandle handle, std::uint32_t code) {
    std::uint32_t returned = 0;
    return CurrentPlatform().DeviceIoControl(handle, code, nullptr, 0, nullptr, 0, &returned);
}
}  // namespace

bool LockVolume(RawHandle handle) { return VolumeControl(handle, win::FSCTL_LOCK_VOLUME); }
bool UnlockVolume(RawHandle handle) { return VolumeControl(handle, win::FSCTL_UNLOCK_VOLUME); }
void DismountVolume(RawHandle handle) { VolumeControl(handle, win::FSCTL_DISMOUNT_VOLUME); }

namespace floppy {

std::string WithCode(const std::string& text, std::uint32_t code) {
    return text + " (" + std::to_string(code) + ")";
}

void RequireImage(const std::string& imageFile, TDiskProgress& progress) {
    progress.SetPosition(0);
    if (!CurrentPlatform().FileExists(imageFile)) throw std::runtime_error("Specified file image does not exist");
}

DeviceHandle::~DeviceHandle() {
    if (Valid()) CurrentPlatform().CloseHandle(handle_);
}

// The handle must still be open here. WriteImageNT declares its lock after its DeviceHandle, so
// the lock is destroyed first.
VolumeLock::~VolumeLock() {
    UnlockVolume(handle_);
    DismountVolume(handle_);
}

bool ImageSource::Open(const std::string& path) {
    Platform& platform = CurrentPlatform();
    const auto info = platform.FileLookup(path);
    if (!info) return false;
    file_ = platform.OpenRead(path);
    // The length serves only Percent; reading stops at the end the file itself reports.
    size_ = info->Length;
    return file_ != nullptr;
}

// A short read does not end the chunk; only a read of 0 bytes marks the end. chunkSize must be a
// multiple of kSectorSize, or the zero padding could run past the buffer.
std::int64_t ImageSource::NextChunk(unsigned char* buffer, std::size_t chunkSize) {
    std::size_t filled = 0;
    while (!ended_ && filled < chunkSize) {
        const std::int64_t got = file_->Read(buffer + filled, chunkSize - filled);
        if (got < 0) return -1;
        if (got == 0) ended_ = true;
        filled += static_cast<std::size_t>(got);
    }
    // Counted before padding, so Percent measures real image bytes.
    position_ += filled;
    // A final 700 bytes leave a tail of 188, so 324 zeros are added and 1024 is returned.
    const std::size_t tail = filled % kSectorSize;
    if (tail != 0) {
        std::memset(buffer + filled, 0, kSectorSize - tail);
        filled += kSectorSize - tail;
    }
    return static_cast<std::int64_t>(filled);
}

int ImageSource::Percent() const {
    // Avoids dividing by zero for an empty image.
    if (size_ == 0) return 0;
    const std::int64_t percent = static_cast<std::int64_t>(position_) * 100 / static_cast<std::int64_t>(size_);
    return percent > 100 ? 100 : static_cast<int>(percent);
}

}  // namespace floppy
}  // namespace tamrix
