// SPDX-License-Identifier: GPL-3.0-or-later
// Copies onto the floppy: "a:\..." is a file in the FAT volume of the drive A:
// target, written with mtools so nothing has to be mounted.
#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_volume.h"

namespace tamrix {
namespace {

bool FolderExists(const posix::CheckedVolume& volume, const std::string& folder) {
    // The trailing slash makes mdir list only a folder, never a file.
    return volume.Run({"mdir", "-b", folder + "/"}).exitCode == 0;
}

bool EntryExists(const posix::CheckedVolume& volume, const std::string& path) {
    return volume.Run({"mdir", "-b", path}).exitCode == 0;
}

}  // namespace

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

    std::uint32_t refusal = 0;
    HeldTarget* held = HeldFor(DriveATarget());
    const auto volume = held ? posix::CheckedVolume::OfHeld(held->fd, held->claim)
                             : posix::CheckedVolume::Open(posix::CheckedVolume::Access::Write, refusal);
    if (!volume || (refusal = volume->Load(false)) != 0) {
        SetDriveFault(refusal);
        return false;
    }

    const std::string folder = volumePath.substr(0, volumePath.rfind('/'));
    if (folder != root && !FolderExists(*volume, folder)) {
        if (const std::uint32_t fault = volume->DriveFault())
            SetDriveFault(fault);
        else
            SetLastError(FolderExists(*volume, root) ? win::ERROR_PATH_NOT_FOUND : win::ERROR_NOT_DOS_DISK);
        return false;
    }
    if (failIfExists && EntryExists(*volume, volumePath)) {
        SetLastError(win::ERROR_FILE_EXISTS);
        return false;
    }
    // -o -D o: replace a file of the same name; -m keeps the last-write time as a copy does.
    auto result = volume->Run({"mcopy", "-o", "-D", "o", "-n", "-m", nativeSource, volumePath});
    if (!result.started) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return false;
    }
    if (result.exitCode != 0) {
        if (const std::uint32_t fault = volume->DriveFault())
            SetDriveFault(fault);
        else if (result.output.find("Disk full") != std::string::npos)
            SetLastError(win::ERROR_DISK_FULL);
        else if (result.output.find("not found") != std::string::npos)
            SetLastError(win::ERROR_PATH_NOT_FOUND);
        else
            SetLastError(win::ERROR_WRITE_FAULT);
        return false;
    }
    // Each copy may be the last one; the disk holds it before we report success.
    if (std::uint32_t error = volume->Store()) {
        SetDriveFault(error);
        return false;
    }
    return true;
}

}  // namespace tamrix
