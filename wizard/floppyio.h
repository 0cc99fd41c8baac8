// Copies a raw floppy image onto a drive, sector 0 first, with progress.
// Two ways reach the raw disk, chosen by the Windows platform family: on the
// NT family the volume is opened, locked, written and dismounted; on
// Windows 95/98/Me the VWIN32 device performs absolute-sector writes
// (MS-DOS INT 26h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace tamrix {

// What the writer moves while it works: a bar of 0 to 100 and the message
// pump that lets the window repaint between chunks.
class TDiskProgress {
public:
    virtual ~TDiskProgress() = default;
    virtual void SetPosition(int position) = 0;
    virtual void ProcessMessages() = 0;
};

inline constexpr std::size_t kSectorSize = 512;
inline constexpr std::size_t kNTChunkSize = 10240;     // 20 sectors per WriteFile
inline constexpr std::uint16_t kChunkSectors9x = 144;  // sectors per INT 26h request
inline constexpr std::size_t k9xChunkSize = kChunkSectors9x * kSectorSize;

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

// The unit's entry: the image onto the drive ("A:"). False when a device
// write was refused or came up short, or the image cannot be read or is
// empty; std::runtime_error for a missing image or a drive that cannot be
// opened or locked.
bool WriteDiskImage(const std::string& imageFile, const std::string& drive, TDiskProgress& progress);
bool WriteImageNT(const std::string& imageFile, const std::string& drive, TDiskProgress& progress);
bool WriteImage9x(const std::string& imageFile, const std::string& drive, TDiskProgress& progress);

RawHandle OpenDriveDevice(const std::string& drive);
RawHandle OpenVWin32Device();
bool LockVolume(RawHandle handle);
bool UnlockVolume(RawHandle handle);
void DismountVolume(RawHandle handle);

}  // namespace tamrix
