// SPDX-License-Identifier: GPL-3.0-or-later
// A file written into the FAT12 volume of a floppy image held in memory, as
// a copy onto the mounted floppy would put it there: how a build composes
// the disk before drive A: takes it. The file replaces one of its name; its
// folders must be there already, as the base image has them. And a file read
// out of such a volume, as Windows reads one where drive A: is an image
// file, which it mounts no volume on.
#pragma once

#include <cstdint>
#include <string>

namespace tamrix::fatimage {

// Writes `data` as the file `floppyPath` ("a:\config\tamrix.cfg") into the
// volume `image`; ERROR_SUCCESS, or the Windows error that tells why not
// (ERROR_UNRECOGNIZED_MEDIA: no FAT12 volume; ERROR_PATH_NOT_FOUND: a folder
// is missing; ERROR_INVALID_NAME: no 8.3 name; ERROR_DISK_FULL: no room),
// and then the image is as it was.
std::uint32_t WriteFatFile(std::string& image, const std::string& floppyPath, const std::string& data);

// Reads the file `floppyPath` of the volume `image` into `data`;
// ERROR_SUCCESS, or ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND for a file
// or folder that is not there, ERROR_UNRECOGNIZED_MEDIA for no FAT12 volume
// and ERROR_FILE_CORRUPT for a file whose clusters do not add up.
std::uint32_t ReadFatFile(const std::string& image, const std::string& floppyPath, std::string& data);

}  // namespace tamrix::fatimage
