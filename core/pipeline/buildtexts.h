// SPDX-License-Identifier: GPL-3.0-or-later
// What a disk build tells its user: the one copy of each sentence, for the
// window's message boxes and the command line alike.
#pragma once

#include <cstdint>
#include <string>

namespace tamrix::buildtext {

inline const std::string kImageFailed =
    "Failed to properly write disk image. Make sure the floppy is not in use and contains a blank floppy disk, "
    "then try again.";
inline const std::string kTempFilesFailed =
    "Failed to create the configuration temporary files, make sure your hard drive is not full and try again.";
inline const std::string kArchiveFailed =
    "Failed to create the driver archive, make sure the installation folder is complete and your hard drive is "
    "not full, then try again.";
inline const std::string kArchiveCopyFailed =
    "Failed to write configuration file to floppy drive, make sure it is not in use and try again";
inline const std::string kConfigCopyFailed =
    "Failed to write configuration file to floppy, make sure it is not in use and try again";
inline const std::string kPackagesCopyFailed =
    "Failed to write package definition file to floppy, make sure it is not in use and try again";
inline const std::string kSucceeded = "Tamrix boot disk successfully created.";
// What a stopped build left on drive A:, as both faces say it: whether its
// image stage had begun.
inline const std::string kFloppyIncomplete = "the floppy in drive A: is incomplete";
inline const std::string kNothingWritten = "nothing was written to drive A:";
inline const std::string& StoppedDriveText(bool driveATouched) {
    return driveATouched ? kFloppyIncomplete : kNothingWritten;
}

// How full the disk is with the build's files: "Floppy space: about 12 KB of
// 1423 KB used" while it is an estimate (before a build), "Floppy space: 3 KB
// of 1423 KB used" once a build measured it.
std::string FloppySpaceText(std::uint64_t usedKB, std::uint64_t totalKB, bool estimate);
// The disk's contents do not fit the base image's free space.
std::string NoSpaceText(std::uint64_t neededKB, std::uint64_t freeKB);
// The raw read-back found a sector (1-based) that differs from the image.
std::string SectorDiffersText(std::uint32_t sector);
// A file read back from the floppy ("a:\modules.tgz") differs from the one written.
std::string FileDiffersText(const std::string& floppyPath);

}  // namespace tamrix::buildtext
