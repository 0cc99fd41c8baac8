// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/installationname.h"

#include "startup/folderfiles.h"

namespace tamrix {
namespace {

// Describes installation data in one line: their kind, the floppies they make and their folder.
// The floppy size follows from the base image's length alone: 1474560 bytes give "1.44 MB
// floppies", while any unlisted length, or an image not found, gives plain "floppies".
std::string FloppyName(std::uint64_t bytes) {
    switch (bytes) {
        case 737280: return "720 KB floppies";
        case 1474560: return "1.44 MB floppies";
        case 2949120: return "2.88 MB floppies";
        default: return "floppies";
    }
}

}  // namespace

std::string InstallationDataText(Platform& platform, const std::string& appDir, const TInstallationKind& kind) {
    const std::optional<FileInfo> image = platform.FileLookup(appDir + kBaseImageFile);
    return InstallationKindText(kind) + "; " + FloppyName(image ? image->Length : 0) + " from \"" +
           platform.NativePath(appDir) + "\"";
}

}  // namespace tamrix
