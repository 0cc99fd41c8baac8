// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/diskplaces.h"

#include "platform/platform.h"

namespace tamrix {

std::string DiskFileShown(const std::string& place) {
    std::string shown = CurrentPlatform().NativePath(place);
    // Elsewhere than on Windows the drive letter means nothing: the file is named from the volume's root.
    if (shown.rfind("a:/", 0) == 0) shown.erase(0, 2);
    return shown;
}

}  // namespace tamrix
