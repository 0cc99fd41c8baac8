// SPDX-License-Identifier: GPL-3.0-or-later
// Copies onto the floppy: "a:\..." is a file in the FAT volume of the drive A:
// target, written with mtools so nothing has to be mounted.
#include <utility>

#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_volume.h"

namespace tamrix {
namespace {

bool FolderExists(posix::CheckedVolume& volume, const std::string& folder) {
    // The trailing slash makes mdir list only a folder, never a file.
    return volume.Run({"mdir", "-b", folder + "/"}).exitCode == 0;
}

bool EntryExists(posix::CheckedVolume& volume, const std::string& path) {
    return volume.Run({"mdir", "-b", path}).exitCode == 0;
}

// Why mcopy refused to copy to `volumePath` when the drive is not to blame:
// a folder on the way missing, a volume that is no FAT volume, a full disk.
std::uint32_t CopyRefusal(posix::CheckedVolume& volume, const std::string& volumePath, const std::string& output) {
    const std::string root = posix::kVolumeDrive;
    const std::string folder = volumePath.substr(0, volumePath.rfind('/'));
    // mcopy creates no folder; one that is missing is looked for only now, so
    // a copy that works costs one run of the tools.
    if (folder != root && !FolderExists(volume, folder))
        return FolderExists(volume, root) ? win::ERROR_PATH_NOT_FOUND : win::ERROR_NOT_DOS_DISK;
    if (output.find("Disk full") != std::string::npos) return win::ERROR_DISK_FULL;
    if (output.find("not found") != std::string::npos) return win::ERROR_PATH_NOT_FOUND;
    return win::ERROR_WRITE_FAULT;
}

}  // namespace

posix::CheckedVolume* PosixPlatform::VolumeForCopy(std::unique_ptr<posix::CheckedVolume>& own) {
    std::uint32_t refusal = 0;
    HeldTarget* held = held_;
    if (held == nullptr) {
        own = posix::CheckedVolume::Open(FloppyTarget(), posix::CheckedVolume::Access::Write, refusal);
        if (own && (refusal = own->Load(false)) == 0) return own.get();
    } else {
        if (!held->volume) {
            held->volume = posix::CheckedVolume::OfHeld(held->fd, held->claim);
            // The image's read-back holds the whole disk when it reached the end; on a
            // real floppy reading it all again would take half a minute.
            const auto size = posix::TargetSize(held->fd, held->blockDevice);
            if (size && held->readBack.size() == *size)
                held->volume->Adopt(std::exchange(held->readBack, {}));
            else
                refusal = held->volume->Load(false);
        }
        if (refusal == 0) refusal = held->volume->StillInDrive();
        if (refusal == 0) return held->volume.get();
        held->volume.reset();
    }
    SetDriveFault(refusal);
    return nullptr;
}

bool PosixPlatform::CopyToFloppy(const std::string& source, const std::string& floppyPath, bool failIfExists) {
    const std::string volumePath = posix::VolumePath(floppyPath);
    const std::string root = posix::kVolumeDrive;
    if (volumePath.size() <= root.size() + 1 || volumePath.back() == '/') {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    // The source must be a readable file; mcopy would copy a folder's tree.
    std::string nativeSource = NativePath(source);
    {
        auto in = OpenRead(source);
        if (!in) return false;
    }
    // A relative name such as "c:x" or "-x" would read to mcopy as a drive or an option.
    if (nativeSource.empty() || nativeSource[0] != '/') nativeSource = "./" + nativeSource;

    std::unique_ptr<posix::CheckedVolume> own;
    posix::CheckedVolume* volume = VolumeForCopy(own);
    if (volume == nullptr) return false;
    // A copy that fails leaves the build's volume in doubt: the next one loads it again.
    HeldTarget* held = held_;
    auto fail = [&](std::uint32_t code, bool driveFault) {
        if (driveFault)
            SetDriveFault(code);
        else
            SetLastError(code);
        if (held != nullptr) held->volume.reset();
        return false;
    };

    if (failIfExists && EntryExists(*volume, volumePath)) return fail(win::ERROR_FILE_EXISTS, false);
    // -o -D o: replace a file of the same name; -m keeps the last-write time as a copy does.
    auto result = volume->Run({"mcopy", "-o", "-D", "o", "-n", "-m", nativeSource, volumePath});
    if (!result.started) return fail(win::ERROR_NOT_SUPPORTED, false);
    if (result.exitCode != 0) {
        if (const std::uint32_t fault = volume->DriveFault()) return fail(fault, true);
        return fail(CopyRefusal(*volume, volumePath, result.output), false);
    }
    // Each copy may be the last one; the disk holds it before we report success.
    if (std::uint32_t error = volume->Store()) return fail(error, true);
    return true;
}

}  // namespace tamrix
