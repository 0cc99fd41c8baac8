// SPDX-License-Identifier: GPL-3.0-or-later
// The files on the disk in drive A: that this program did not write, so
// that both faces ask before a build erases someone's files.
#pragma once

#include <string>
#include <vector>

namespace tamrix {

// The files on the FAT volume of `drive` (a drive value, platform/platform.h)
// that neither the base image `baseImage` (a program path) nor a build put
// there, by the names a message shows ("/NOTES.TXT", "a:\NOTES.TXT" on
// Windows), in the volume's order. Empty for a disk that needs no question:
// one this program made (its configuration file reads as this program's), an
// empty or unformatted disk, one that holds no FAT volume, and one that
// cannot be read (the build then says why), as on a system whose drive A: is
// read one named file at a time.
std::vector<std::string> ForeignFilesOnDriveA(const std::string& drive, const std::string& baseImage);

// "/NOTES.TXT, /PHOTOS/CAT.JPG, /TODO.TXT and 4 more": the first few names for a message.
std::string FewFilesText(const std::vector<std::string>& names);

// What both faces say of such files on `drive` ("/dev/fd0", "drive A:")
// before they ask (the window) or refuse without --overwrite (tamrix-mkdisk).
std::string ForeignFilesText(const std::string& drive, const std::vector<std::string>& names);

}  // namespace tamrix
