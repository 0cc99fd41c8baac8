// SPDX-License-Identifier: GPL-3.0-or-later
// tamrix-mkdisk --from-disk: the answers file of a disk this program made,
// read back from a floppy drive or an image file.
#pragma once

#include <cstdio>
#include <string>

namespace tamrix {
class TModuleConf;
}

namespace tamrix::mkdisk {

// Prints the answers file of the disk at `path` ("A:" for `drive`, the drive
// value chosen) on `out`; returns the exit status (the build's failure
// status when the disk cannot be opened, with the reason on `err`).
int PrintDiskAnswers(const std::string& path, const std::string& drive, const TModuleConf& catalogue, std::FILE* out,
                     std::FILE* err);

}  // namespace tamrix::mkdisk
