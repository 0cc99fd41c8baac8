// Windows 95/98/Me: VWIN32 performs MS-DOS absolute-sector writes (INT 26h),
// each request described by a DISKIO packet.
#include <cstring>
#include <memory>
#include <stdexcept>

#include "floppyio.h"
#include "floppyio_internal.h"

namespace tamrix {
namespace {

// One block of memory, so every 32-bit address a request carries points
// into it (see ResolveDosAddress).
struct Int26Request {
    DIOC_REGISTERS Registers;
    DISKIO Packet;
    unsigned char Chunk[k9xChunkSize];
};

// INT 26h numbers the drives from 0 for A:.
int DriveNumber(const std::string& drive) {
    if (drive.empty()) return -1;
    const char letter = drive[0];
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

bool WriteSectors(RawHandle vwin32, Int26Request& request, std::uint32_t startSector, std::uint16_t sectors,
                  int driveNumber) {
    std::memset(&request.Packet, 0, sizeof request.Packet);
    std::memset(&request.Registers, 0, sizeof request.Registers);
    request.Packet.diStartSector = startSector;
    request.Packet.diSectors = sectors;
    request.Packet.diBuffer = DosAddress(request.Chunk);
    request.Registers.reg_EBX = DosAddress(&request.Packet);
    request.Registers.reg_ECX = 0xFFFF;
    request.Registers.reg_EAX = static_cast<std::uint32_t>(driveNumber);
    std::uint32_t returned = 0;
    const bool called = CurrentPlatform().DeviceIoControl(vwin32, win::VWIN32_DIOC_DOS_INT26, &request.Registers,
                                                          sizeof request.Registers, &request.Registers,
                                                          sizeof request.Registers, &returned);
    return called && (request.Registers.reg_Flags & kCarryFlag) == 0;
}

}  // namespace

bool WriteImage9x(const std::string& imageFile, const std::string& drive, TDiskProgress& progress) {
    Platform& platform = CurrentPlatform();
    floppy::RequireImage(imageFile, progress);
    const int driveNumber = DriveNumber(drive);
    if (driveNumber < 0) return false;

    floppy::DeviceHandle vwin32(OpenVWin32Device());
    if (!vwin32.Valid()) {
        const std::uint32_t code = platform.GetLastError();  // before the message allocates
        throw std::runtime_error(floppy::WithCode("Unable to open Windows9x VWIN32 Device", code));
    }

    const auto request = std::make_unique<Int26Request>();
    std::uint32_t sector = 0;
    bool wroteAny = false;
    try {
        floppy::ImageSource image;
        if (!image.Open(imageFile)) return false;
        for (;;) {
            const std::int64_t count = image.NextChunk(request->Chunk, k9xChunkSize);
            if (count < 0) return false;
            if (count == 0) break;
            const auto sectors = static_cast<std::uint16_t>(count / kSectorSize);
            if (!WriteSectors(vwin32.Get(), *request, sector, sectors, driveNumber)) return false;
            wroteAny = true;
            progress.SetPosition(image.Percent());
            progress.ProcessMessages();
            sector += sectors;
        }
    } catch (...) {
        // An image copied only in part is a failed write, whatever stopped it.
        return false;
    }
    return wroteAny;
}

}  // namespace tamrix
