// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/win32/drivepresence.h"

#include "platform/win32/win32_imagedrive.h"
#include "platform/win32/win32_reasons.h"

namespace tamrix {

std::optional<std::string> MissingDriveText(const std::string& drive) {
    // An image file is no drive, whatever drive it lies on.
    const char letter = win32::IsDriveLetter(drive) ? win32::DriveLetterOf(drive) : 0;
    if (letter == 0 || win32::DriveExists(letter)) return std::nullopt;
    return win32::MissingDriveReason(letter);
}

}  // namespace tamrix
