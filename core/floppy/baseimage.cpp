// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/baseimage.h"

#include "floppy/floppyio.h"
#include "platform/platform.h"
#include "text/textlines.h"

namespace tamrix {

// Loads a base image and its FAT12 volume, or explains in one sentence why the file cannot make a
// floppy. The tests run from cheap to costly: open the file, look up its length, read it whole,
// then parse the volume. The first failure fills `refusal` and ends the work; on success `refusal`
// is left untouched.
std::optional<TBaseImage> ReadBaseImage(const std::string& imageFile, std::string& refusal) {
    Platform& platform = CurrentPlatform();
    const std::string named = "The base image \"" + platform.NativePath(imageFile) + "\" cannot make a floppy: ";
    // Returning nullopt from here lets each test set the message and leave the function in one
    // statement.
    auto refuse = [&](const std::string& why) {
        refusal = named + why + ".";
        return std::nullopt;
    };
    // The platform opens only a regular file, and never waits on a FIFO.
    std::unique_ptr<PlatformFile> probe = platform.OpenRead(imageFile);
    if (!probe) {
        switch (platform.GetLastError()) {
            case win::ERROR_FILE_NOT_FOUND:
            case win::ERROR_PATH_NOT_FOUND: return refuse("it does not exist");
            case win::ERROR_ACCESS_DENIED: return refuse("it cannot be read: access is denied, or it is a folder");
            case win::ERROR_CANT_ACCESS_FILE: return refuse("it is not a regular file");
            default: return refuse("it cannot be read (error " + std::to_string(platform.GetLastError()) + ")");
        }
    }
    // The probe only serves to tell the open errors apart; the read below opens the file again by
    // its path.
    probe->Close();
    const std::string sizes = "the 737280, 1474560 or 2949120 bytes of a floppy";
    // Its length first, so a large file is refused without being read.
    if (const std::optional<FileInfo> info = platform.FileLookup(imageFile); info && !IsFloppySize(info->Length))
        return refuse("it holds " + std::to_string(info->Length) + " bytes, not " + sizes);
    TBaseImage image;
    if (!ReadWholeFile(imageFile, image.Bytes, kLargestImage))
        return refuse("it cannot be read whole, or it is larger than any floppy");
    // Tested again on the bytes actually read, since the lookup may have given nothing or the file
    // may have changed since.
    if (!IsFloppySize(image.Bytes.size()))
        return refuse("it holds " + std::to_string(image.Bytes.size()) + " bytes, not " + sizes);
    TFatReadNote note;
    std::optional<TFatVolume> volume = ReadFatVolumeOf(image.Bytes, note);
    if (!volume)
        return refuse("it holds no FAT12 volume that can be read" + (note.Fault.empty() ? "" : ": " + note.Fault));
    // A volume can parse well and still be refused here, because the reader also accepts FAT16.
    if (volume->FatBits != 12) return refuse("its volume is FAT16, not the FAT12 of a floppy");
    image.Volume = std::move(*volume);
    return image;
}

}  // namespace tamrix
