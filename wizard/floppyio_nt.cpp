// The NT family: the volume itself is opened, locked, written with plain
// file writes, then unlocked and dismounted so the system rereads it.
#include <memory>
#include <stdexcept>

#include "floppyio.h"
#include "floppyio_internal.h"

namespace tamrix {

bool WriteImageNT(const std::string& imageFile, const std::string& drive, TDiskProgress& progress) {
    Platform& platform = CurrentPlatform();
    floppy::RequireImage(imageFile, progress);

    floppy::DeviceHandle device(OpenDriveDevice(drive));
    if (!device.Valid()) {
        // Read before anything else runs: building the message allocates,
        // and on Windows that may touch the last error.
        const std::uint32_t code = platform.GetLastError();
        throw std::runtime_error(floppy::WithCode("Unable to open the specified drive", code));
    }
    if (!LockVolume(device.Get())) {
        const std::uint32_t code = platform.GetLastError();
        DismountVolume(device.Get());
        throw std::runtime_error(floppy::WithCode("Failed to lock destination drive", code));
    }
    floppy::VolumeLock lock(device.Get());

    const auto buffer = std::make_unique<unsigned char[]>(kNTChunkSize);
    bool wroteAny = false;
    try {
        floppy::ImageSource image;
        if (!image.Open(imageFile)) return false;
        for (;;) {
            const std::int64_t count = image.NextChunk(buffer.get(), kNTChunkSize);
            if (count < 0) return false;
            if (count == 0) break;
            std::uint32_t written = 0;
            if (!platform.WriteFile(device.Get(), buffer.get(), static_cast<std::uint32_t>(count), &written) ||
                written != count) {
                return false;
            }
            wroteAny = true;
            progress.SetPosition(image.Percent());
            progress.ProcessMessages();
        }
    } catch (...) {
        // An image copied only in part is a failed write, whatever stopped it.
        return false;
    }
    return wroteAny;
}

}  // namespace tamrix
