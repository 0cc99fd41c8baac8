// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces both image-writing paths share. Private to floppyio.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "floppy/floppyio.h"

namespace tamrix::floppy {

// "text (code)", the way the writer's messages carry a system error number.
std::string WithCode(const std::string& text, std::uint32_t code);

// Both paths start alike: the bar at 0, then std::runtime_error when there
// is no image to copy, before any device is opened.
void RequireImage(const std::string& imageFile, TDiskProgress& progress);

// Owns a device handle: closes it on every way out.
class DeviceHandle {
public:
    explicit DeviceHandle(RawHandle handle) : handle_(handle) {}
    ~DeviceHandle();
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    RawHandle Get() const { return handle_; }

private:
    RawHandle handle_;
};

// Owns the lock of a volume: unlocks and dismounts on every way out.
class VolumeLock {
public:
    explicit VolumeLock(RawHandle handle) : handle_(handle) {}
    ~VolumeLock() { Release(); }
    VolumeLock(const VolumeLock&) = delete;
    VolumeLock& operator=(const VolumeLock&) = delete;
    // Unlocks and dismounts now; false when the dismount could not bring
    // the data to stable storage. Only the first call does anything.
    bool Release();

private:
    RawHandle handle_;
    bool released_ = false;
};

// A buffer for unbuffered device I/O, aligned as such I/O needs.
class AlignedBuffer {
public:
    explicit AlignedBuffer(std::size_t size);
    ~AlignedBuffer();
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    unsigned char* Get() const { return data_; }

private:
    unsigned char* data_;
};

// The image file, read chunk by chunk in disk order, never past the length
// it had when opened (a device file such as /dev/zero would never end).
class ImageSource {
public:
    // False when the image cannot be looked up or opened.
    bool Open(const std::string& path);
    std::uint64_t Size() const { return size_; }
    // The image's length rounded up to whole sectors, as it lands on the disk.
    std::uint64_t DiskBytes() const { return (size_ + kSectorSize - 1) / kSectorSize * kSectorSize; }
    // Fills the buffer with the next chunk and returns the bytes to write:
    // a whole chunk, or at the image's end the rest rounded up to whole
    // sectors with zero bytes; 0 after the end, negative on a read error.
    std::int64_t NextChunk(unsigned char* buffer, std::size_t chunkSize);
    // Bytes read so far against the image's length, 0 to 100.
    int Percent() const;
    // Where the chunk last returned starts on the disk.
    std::uint64_t ChunkOffset() const { return chunkOffset_; }

private:
    std::unique_ptr<PlatformFile> file_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t chunkOffset_ = 0;
    bool ended_ = false;
};

// Why an image cannot go onto a disk of `diskBytes` (nothing when unknown),
// or "" when it can.
std::string SizeRefusal(std::uint64_t imageBytes, std::optional<std::uint64_t> diskBytes);
// The same in the user's words, or "" when it can.
std::string SizeReason(std::uint64_t imageBytes, std::optional<std::uint64_t> diskBytes);

// The 0-based index of the first 512-byte sector where the two differ.
std::optional<std::size_t> FirstDifferentSector(const unsigned char* a, const unsigned char* b, std::size_t count);

// The 1-based sector number of a byte offset on the disk, as messages count.
std::uint32_t SectorNumber(std::uint64_t offset);

// Reads `count` bytes (whole sectors) at byte `offset` of the disk into
// `into`; false when the read fails or comes up short.
using ReadSectors = std::function<bool(std::uint64_t offset, std::uint32_t count, unsigned char* into)>;

// Reads the whole image back from the disk chunk by chunk and compares, with
// the bar running from 0 to 100 again. `expected` and `actual` hold a chunk
// each. On a difference, or a read that fails, the first such sector goes to
// the report.
bool VerifyImage(const std::string& imageFile, std::size_t chunkSize, unsigned char* expected, unsigned char* actual,
                 const ReadSectors& read, TDiskProgress& progress, TDiskWriteReport& report);

}  // namespace tamrix::floppy
