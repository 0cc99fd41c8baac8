// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/win32/drivepresence.h"

#include "platform/win32/win32_reasons.h"

namespace tamrix {

std::optional<std::string> MissingDriveText(const std::string& drive) {
    const char letter = win32::DriveLetterOf(drive);
    if (letter == 0 || win32::DriveExists(letter)) return std::nullopt;
    return win32::MissingDriveReason(letter);
}

}  // namespace tamrix
