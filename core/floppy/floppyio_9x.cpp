// SPDX-License-Identifier: GPL-3.0-or-later
// Windows 95/98/Me: VWIN32 performs MS-DOS absolute-sector writes (INT 26h)
// and reads (INT 25h), each request described by a DISKIO packet.
#include <cstring>
#include <memory>
#include <stdexcept>

#include "floppy/floppyio.h"
#include "floppy/floppyio_internal.h"

namespace tamrix {
namespace {

// One block of memory, so every 32-bit address a request carries points
// into it (see ResolveDosAddress).
struct DiskRequest {
    // Sent with the request and overwritten by the reply, whose carry flag tells the outcome.
    DIOC_REGISTERS Registers;
    // Reached through the address in reg_EBX.
    DISKIO Packet;
    // Holds image data in both passes: the source of the writes, then the expected bytes of the
    // comparison.
    unsigned char Chunk[k9xChunkSize];
    unsigned char ReadBack[k9xChunkSize];
};

// INT 25h/26h number the drives from 0 for A:.
int DriveNumber(const std::string& drive) {
    if (drive.empty()) return -1;
    const char letter = drive[0];
    // Only the first character counts: "A:" gives 0, "b" gives 1 and "1:" gives -1.
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
    if (letter >= 'a' && letter <= 'z') return letter - 'a';
    return -1;
}

// One absolute-sector request: INT 26h writes `sectors` from `data`, INT 25h
// reads them into it. Both say failure with the carry flag.
bool SectorRequest(RawHandle vwin32, std::uint32_t service, DiskRequest& request, std::uint32_t startSector,
                   std::uint16_t sectors, unsigned char* data, int driveNumber) {
    std::memset(&request.Packet, 0, sizeof request.Packet);
    // The previous reply is still in the record, so it is cleared to keep old flags and registers
    // out of this request.
    std::memset(&request.Registers, 0, sizeof request.Registers);
    request.Packet.diStartSector = startSector;
    request.Packet.diSectors = sectors;
    // Only 32 bits of the pointer survive, so `data` must lie inside `request` for the address to
    // be widened again.
    request.Packet.diBuffer = DosAddress(data);
    request.Registers.reg_EBX = DosAddress(&request.Packet);
    // CX = FFFFh says that EBX points to a DISKIO packet instead of the registers holding the
    // sector range themselves.
    request.Registers.reg_ECX = 0xFFFF;
    request.Registers.reg_EAX = static_cast<std::uint32_t>(driveNumber);
    std::uint32_t returned = 0;
    const bool called = CurrentPlatform().DeviceIoControl(vwin32, service, &request.Registers, sizeof request.Registers,
                                                          &request.Registers, sizeof request.Registers, &returned);
    // The device call can succeed while the DOS service inside it fails, so both results are
    // needed.
    return called && (request.Registers.reg_Flags & kCarryFlag) == 0;
}

// Writes the image in consecutive requests from sector 0. True only when the image came to its end
// and at least one chunk was written.
bool WriteChunks(const std::string& imageFile, RawHandle vwin32, int driveNumber, DiskRequest& request,
                 TDiskProgress& progress, TDiskWriteReport& report) {
    floppy::ImageSource image;
    if (!image.Open(imageFile)) {
        report.Reason = floppy::WithCode("the image could not be opened", CurrentPlatform().GetLastError());
        return false;
    }
    std::uint32_t sector = 0;
    bool wroteAny = false;
    for (;;) {
        const std::int64_t count = image.NextChunk(request.Chunk, k9xChunkSize);
        if (count < 0) {
            report.Reason = floppy::WithCode("the image could not be read", CurrentPlatform().GetLastError());
            return false;
        }
        if (count == 0) break;
        // NextChunk returns whole sectors, so nothing is lost in the division; a full chunk gives
        // 73728 / 512 = 144, well within 16 bits.
        const auto sectors = static_cast<std::uint16_t>(count / kSectorSize);
        if (!SectorRequest(vwin32, win::VWIN32_DIOC_DOS_INT26, request, sector, sectors, request.Chunk, driveNumber)) {
            // Requests count sectors from 0, messages from 1.
            report.Reason = "the absolute-sector write from sector " + std::to_string(sector + 1) + " failed";
            return false;
        }
        wroteAny = true;
        progress.SetPosition(image.Percent());
        progress.ProcessMessages();
        // Advanced only after a successful write, so a failure message names the start of the
        // request that failed.
        sector += sectors;
    }
    if (!wroteAny) report.Reason = "the image is empty";
    return wroteAny;
}

bool CopyAndVerify(const std::string& imageFile, RawHandle vwin32, int driveNumber, TDiskProgress& progress,
                   TDiskWriteReport& report) {
    // On the heap because the two chunk buffers alone take 147456 bytes, a heavy load for a stack.
    const auto request = std::make_unique<DiskRequest>();
    if (!WriteChunks(imageFile, vwin32, driveNumber, *request, progress, report)) return false;
    // Set before the comparison, so a report can say Written without Verified when the disk reads
    // back wrong.
    report.Written = true;

    DiskRequest& block = *request;
    // Both buffers belong to the request block, so every address VerifyImage hands to the
    // callback, even one sector into ReadBack, meets SectorRequest's demand.
    return floppy::VerifyImage(
        imageFile, k9xChunkSize, block.Chunk, block.ReadBack,
        [&block, vwin32, driveNumber](std::uint64_t offset, std::uint32_t count, unsigned char* into) {
            return SectorRequest(vwin32, win::VWIN32_DIOC_DOS_INT25, block,
                                 static_cast<std::uint32_t>(offset / kSectorSize),
                                 static_cast<std::uint16_t>(count / kSectorSize), into, driveNumber);
        },
        progress, report);
}

}  // namespace

// Checks image, drive letter and size before opening the device. A missing image or a device that
// will not open throws; errors thrown after that point become false with a reason in the report.
bool WriteImage9x(const std::string& imageFile, const std::string& drive, TDiskProgress& progress,
                  TDiskWriteReport& report) {
    Platform& platform = CurrentPlatform();
    floppy::RequireImage(imageFile, progress);
    const int driveNumber = DriveNumber(drive);
    if (driveNumber < 0) {
        report.Reason = "no drive letter in \"" + drive + "\"";
        return false;
    }
    // Without a known disk size only the limit for the largest floppy applies. If the lookup finds
    // nothing, the check is skipped and opening the image decides later.
    if (const auto info = platform.FileLookup(imageFile)) {
        report.Reason = floppy::SizeRefusal(info->Length, std::nullopt);
        if (!report.Reason.empty()) return false;
    }

    // Closed on every way out, including the throw below, where an invalid handle is left alone.
    floppy::DeviceHandle vwin32(OpenVWin32Device());
    if (!vwin32.Valid()) {
        const std::uint32_t code = platform.GetLastError();  // before the message allocates
        throw std::runtime_error(floppy::WithCode("Unable to open Windows9x VWIN32 Device", code));
    }
    try {
        return CopyAndVerify(imageFile, vwin32.Get(), driveNumber, progress, report);
    } catch (const std::exception& error) {
        // An image copied only in part is a failed write, whatever stopped it.
        report.Reason = std::string("stopped by an error: ") + error.what();
    } catch (...) {
        report.Reason = "stopped by an error";
    }
    return false;
}

}  // namespace tamrix
