// SPDX-License-Identifier: GPL-3.0-or-later
// Drive A: as an image file on Windows: a file chosen in place of a drive,
// written as the drive would be, and refused where it is no floppy image or
// a file the program needs itself. The same refusals, in the same words, as
// the POSIX build's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tamrix::win32 {

// True for a drive value that is a drive letter ("A:", "b:").
bool IsDriveLetter(const std::string& drive);
// True for a path on the floppy ("a:\..." in either case).
bool IsFloppyPath(const std::string& path);
// The image file that the raw name "\\.\<file>" of a drive value opens;
// nothing for a drive letter's.
std::optional<std::string> ImageOfRawName(const std::string& name);

struct TImageRefusal {
    std::uint32_t Code = 0;
    std::string Reason;
};
// Why the file `path` may not be drive A:: a folder, a file larger than a
// floppy or of another size than a floppy's (an empty one may be), or a file
// of the installation `installation` (a folder ending in "\"; empty: none).
std::optional<TImageRefusal> ImageRefusal(const std::string& path, const std::string& installation);

}  // namespace tamrix::win32
