// The pieces both image-writing paths share. Private to floppyio.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "floppyio.h"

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
    ~VolumeLock();
    VolumeLock(const VolumeLock&) = delete;
    VolumeLock& operator=(const VolumeLock&) = delete;

private:
    RawHandle handle_;
};

// The image file, read chunk by chunk in disk order.
class ImageSource {
public:
    // False when the image cannot be looked up or opened.
    bool Open(const std::string& path);
    // Fills the buffer with the next chunk and returns the bytes to write:
    // a whole chunk, or at the image's end the rest rounded up to whole
    // sectors with zero bytes; 0 after the end, negative on a read error.
    std::int64_t NextChunk(unsigned char* buffer, std::size_t chunkSize);
    // Bytes read so far against the image's length, 0 to 100.
    int Percent() const;

private:
    std::unique_ptr<PlatformFile> file_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
    bool ended_ = false;
};

}  // namespace tamrix::floppy
