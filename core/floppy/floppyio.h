// SPDX-License-Identifier: GPL-3.0-or-later
// Copies a raw floppy image onto a drive, sector 0 first, with progress,
// then reads the whole disk back and compares it with the image.
// Two ways reach the raw disk, chosen by the Windows platform family: on the
// NT family the volume is opened unbuffered, locked, written, read back and
// dismounted; on Windows 95/98/Me the VWIN32 device performs absolute-sector
// writes and reads (MS-DOS INT 26h and INT 25h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace tamrix {

// What the writer moves while it works: a bar of 0 to 100 and the message
// pump that lets the window repaint between chunks.
class TDiskProgress {
public:
    virtual ~TDiskProgress() = default;
    virtual void SetPosition(int position) = 0;
    virtual void ProcessMessages() = 0;
    // The image is on the disk and is now read back: the positions that
    // follow run from 0 to 100 again.
    virtual void VerifyStarted() {}
};

// The bar and pump of a write that nobody watches: a command's or a test's.
class TNoDiskProgress final : public TDiskProgress {
public:
    void SetPosition(int) override {}
    void ProcessMessages() override {}
};

// What became of one write, for the caller to choose its message and for a
// maintainers' log. The user never reads `Reason`; `UserReason` is what the
// user reads beside the caller's message.
struct TDiskWriteReport {
    bool Written = false;   // every chunk reached the medium, and the medium confirmed it
    bool Verified = false;  // the whole disk read back the same as the image
    // The first sector that reads back different or not at all, counted
    // from 1 as in "sector N of 2880".
    std::optional<std::uint32_t> DifferentSector;
    std::string Reason;  // why it failed, or "" after a success
    // Why it failed, in words the user can act on ("The file system that
    // holds /home/u/floppy.img is full."); "" when nothing more is known
    // than the message says.
    std::string UserReason;
};

inline constexpr std::size_t kSectorSize = 512;
// Four cylinders of a 1.44 MB floppy (2 heads of 18 sectors each) per
// WriteFile, as many sectors as the 9x path moves per request: whole
// cylinders, as the floppy driver writes a track at a time, and twenty steps
// of the bar, a second or two apart at a floppy drive's pace. The chunks go
// to the device unbuffered, each on the medium of a floppy when its write
// returns, and the stage ends in one flush: a sync after every chunk was what
// a write cost on a loop device or a file (52 ms as 80 synced cylinders, 13
// ms as 20 synced chunks), and it slowed a throttled drive by a tenth.
inline constexpr std::size_t kNTChunkSize = 73728;
inline constexpr std::uint16_t kChunkSectors9x = 144;  // sectors per INT 26h request
inline constexpr std::size_t k9xChunkSize = kChunkSectors9x * kSectorSize;
// The largest floppy (2.88 MB); a larger image belongs on no floppy.
inline constexpr std::uint64_t kLargestImage = 2949120;
// Unbuffered device I/O wants its buffers aligned to the sector, and some
// devices to the page.
inline constexpr std::size_t kBufferAlignment = 4096;

#pragma pack(push, 1)
// The packet of an INT 26h request with CX = FFFFh.
struct DISKIO {
    std::uint32_t diStartSector;
    std::uint16_t diSectors;
    std::uint32_t diBuffer;  // 32-bit address of the data
};

// VWIN32's register record, passed in and out of the device call.
struct DIOC_REGISTERS {
    std::uint32_t reg_EBX;
    std::uint32_t reg_EDX;
    std::uint32_t reg_ECX;
    std::uint32_t reg_EAX;
    std::uint32_t reg_EDI;
    std::uint32_t reg_ESI;
    std::uint32_t reg_Flags;
};
#pragma pack(pop)
static_assert(sizeof(DISKIO) == 10, "DISKIO is 10 bytes");
static_assert(offsetof(DISKIO, diSectors) == 4 && offsetof(DISKIO, diBuffer) == 6, "DISKIO layout");
static_assert(sizeof(DIOC_REGISTERS) == 28, "DIOC_REGISTERS is 28 bytes");
static_assert(offsetof(DIOC_REGISTERS, reg_EAX) == 12 && offsetof(DIOC_REGISTERS, reg_Flags) == 24,
              "DIOC_REGISTERS layout");

inline constexpr std::uint32_t kCarryFlag = 1;

// The 32-bit address a DISKIO packet or register record carries.
std::uint32_t DosAddress(const void* pointer);
// The pointer behind such an address. The request's register record, packet
// and chunk buffer lie in one block of memory, so on a 64-bit build the
// address widens uniquely given any pointer into that block (`near`).
const void* ResolveDosAddress(const void* near, std::uint32_t address);

// The unit's entry: the image onto the drive ("A:"), read back and
// compared. True only when the whole image reached the medium and read back
// the same. False when the image is larger than a floppy or than the disk,
// cannot be read or is empty, a device write or flush was refused or came up
// short, or the read-back differs (`report` tells which);
// std::runtime_error for a missing image or a drive that cannot be opened or
// locked, with `report.Reason` holding the error's text.
bool WriteDiskImage(const std::string& imageFile, const std::string& drive, TDiskProgress& progress,
                    TDiskWriteReport& report);
bool WriteDiskImage(const std::string& imageFile, const std::string& drive, TDiskProgress& progress);
bool WriteImageNT(const std::string& imageFile, const std::string& drive, TDiskProgress& progress,
                  TDiskWriteReport& report);
bool WriteImage9x(const std::string& imageFile, const std::string& drive, TDiskProgress& progress,
                  TDiskWriteReport& report);

// The NT path's refusal to open or to lock the drive; the message ends in
// the system error number that Code() gives, and Reason() tells the user
// why, as far as the platform knows ("" when it adds nothing).
class EDriveRefused : public std::runtime_error {
public:
    static EDriveRefused OpenRefused(std::uint32_t code, std::string reason = {});
    static EDriveRefused LockRefused(std::uint32_t code, std::string reason = {});
    // The disk cannot hold the image; the message is the writer's own.
    static EDriveRefused TooSmall(std::uint64_t imageBytes, std::uint64_t diskBytes);
    std::uint32_t Code() const { return code_; }
    const std::string& Reason() const { return reason_; }
    // False when the drive could not even be opened.
    bool LockWasRefused() const { return lockRefused_; }

private:
    EDriveRefused(const std::string& message, std::uint32_t code, bool lockRefused, std::string reason)
        : std::runtime_error(message), code_(code), lockRefused_(lockRefused), reason_(std::move(reason)) {}
    std::uint32_t code_;
    bool lockRefused_;
    std::string reason_;
};

// Opens and locks the drive as the NT path does before it writes the image,
// checks that the disk can hold it, and lets go again without writing:
// EDriveRefused when the write would be refused there.
void ProbeDrive(const std::string& drive, const std::string& imageFile);

// The volume opened for unbuffered, written-through I/O, so every write is
// on the medium when it returns and every read comes from the medium.
RawHandle OpenDriveDevice(const std::string& drive);
RawHandle OpenVWin32Device();
bool LockVolume(RawHandle handle);
bool UnlockVolume(RawHandle handle);
// False when the data could not be brought to stable storage.
bool DismountVolume(RawHandle handle);

}  // namespace tamrix
