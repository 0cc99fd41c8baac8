// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/diskfiles.h"

#include "floppy/diskplaces.h"

#include "floppy/fatvolume.h"
#include "floppy/floppyio.h"
#include "platform/platform.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// Collects the configuration, archive and package files of a disk, either from drive A: or from an
// image file, into one TDiskRead. Both readers walk the same table, which pairs each path on the
// floppy with the member that receives it. A file that is not there is no fault and the walk goes
// on; any other failure sets Fault and returns at once, with the files read so far still in the
// result.
struct TFileOf {
    const char* FloppyPath;
    TDiskFile TDiskFiles::*File;
};
// The order matters when something fails: files after the failing one are never tried.
const TFileOf kDiskFiles[] = {{kFloppyConfig, &TDiskFiles::Config},
                              {kFloppyArchive, &TDiskFiles::Archive},
                              {kFloppyPackages, &TDiskFiles::Packages}};

}  // namespace

TDiskRead ReadDriveAFiles(const std::string& drive) {
    Platform& platform = CurrentPlatform();
    TDiskRead read;
    DriveHoldRefusal refusal;
    // The hold lives until the function returns, so the drive stays held across all the reads and
    // is released on each way out.
    const std::unique_ptr<DriveHold> hold = platform.HoldDriveA(drive, refusal, DriveUse::Read);
    if (!hold) {
        read.Fault = TDiskFault::Unreadable;
        read.Error = refusal.Code;
        read.Reason = platform.LastErrorReason();
        return read;
    }
    for (const TFileOf& each : kDiskFiles) {
        TDiskFile& file = read.Files.*each.File;
        file.Present = ReadWholeFile(each.FloppyPath, file.Bytes, kLargestImage);
        if (file.Present) continue;
        // Fetched straight after the failed read, before another platform call can replace it.
        const std::uint32_t error = platform.GetLastError();
        // Either code means the disk lacks this file, which leaves Present false and is not a
        // fault.
        if (error == win::ERROR_FILE_NOT_FOUND || error == win::ERROR_PATH_NOT_FOUND) continue;
        read.Fault = TDiskFault::Unreadable;
        read.Error = error;
        read.Reason = platform.LastErrorReason();
        return read;
    }
    return read;
}

TDiskRead ReadImageFiles(const std::string& imageFile) {
    TDiskRead read;
    std::string image;
    // A file larger than any floppy is not read at all.
    if (const std::optional<FileInfo> info = CurrentPlatform().FileLookup(imageFile);
        info && info->Length > kLargestImage) {
        read.Fault = TDiskFault::Unreadable;
        read.Error = win::ERROR_FILE_TOO_LARGE;
        return read;
    }
    // Still limited to the largest image, because the lookup above may give nothing or the file
    // may have grown since.
    if (!ReadWholeFile(imageFile, image, kLargestImage)) {
        read.Fault = TDiskFault::Unreadable;
        read.Error = CurrentPlatform().GetLastError();
        read.Reason = CurrentPlatform().LastErrorReason();
        // A file larger than any floppy reads to its end without an error of its own.
        if (read.Error == win::ERROR_SUCCESS) read.Error = win::ERROR_FILE_TOO_LARGE;
        return read;
    }
    // The program writes floppies of these sizes only; anything else is not one of its disks.
    if (!IsFloppySize(image.size())) {
        read.Fault = TDiskFault::NoVolume;
        read.Reason = "The file holds " + std::to_string(image.size()) +
                      " bytes, which is not the size of a floppy (737280, 1474560 or 2949120 bytes).";
        return read;
    }
    // Each file is looked up in the bytes already in memory, so the image file is not opened
    // again.
    for (const TFileOf& each : kDiskFiles) {
        TDiskFile& file = read.Files.*each.File;
        TFatReadNote note;
        switch (ReadFatFile(image, each.FloppyPath, file.Bytes, note)) {
            case TFatLookup::Found: file.Present = true; break;
            // An absent file sets no fault, just as on drive A:.
            case TFatLookup::NoFile: break;
            case TFatLookup::NoVolume:
                read.Fault = TDiskFault::NoVolume;
                // Reason stays empty when the reader left no note, and only the fault kind tells
                // the caller what happened.
                if (!note.Fault.empty())
                    read.Reason = "Its FAT file system is not one that every reader reads alike: " + note.Fault + ".";
                return read;
            case TFatLookup::Damaged:
                read.Fault = TDiskFault::Damaged;
                // Records which path was damaged, so that the caller can name the file.
                read.Damaged = each.FloppyPath;
                return read;
        }
    }
    return read;
}

}  // namespace tamrix
