// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/installationcheck.h"

#include "archive/minitar.h"
#include "catalogue/netmods.h"
#include "config/modulelist.h"
#include "floppy/baseimage.h"
#include "startup/folderfiles.h"
#include "startup/installation.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// Refuses installation data that break a rule, in a sentence that names the folder first and then
// the fault. The lengths of the data files must be checked first, because listing the module files
// for the second check reads those data files. That second check takes the base image, then the
// module files one by one, and stops at the first failure. An empty optional means that nothing
// was refused.
std::string InData(Platform& platform, const std::string& appDir) {
    return "The installation data in \"" + platform.NativePath(appDir) + "\" cannot be used. ";
}

}  // namespace

std::optional<std::string> DataFileSizeRefusal(Platform& platform, const std::string& appDir) {
    for (const char* file : {kNetmodsFile, kNetcardsFile, kRequiredModulesFile, kBaseManifestFile})
        if (const std::string tooLarge = TooLargeText(appDir + file, kLargestDataFile); !tooLarge.empty())
            return InData(platform, appDir) + tooLarge;
    return std::nullopt;
}

std::optional<std::string> InstallationDataRefusal(Platform& platform, const std::string& appDir) {
    std::string refusal;
    if (!ReadBaseImage(appDir + kBaseImageFile, refusal)) return InData(platform, appDir) + refusal;
    for (const std::string& file : InstallationModuleFiles(appDir)) {
        const std::string path = appDir + file;
        const std::string named = "The module file \"" + platform.NativePath(path) + "\" ";
        // The length is checked before the file is opened, so an oversized module is refused for
        // its size whatever else may be wrong with it.
        if (const std::string tooLarge = TooLargeText(path, kLargestArchiveSource); !tooLarge.empty())
            return InData(platform, appDir) + tooLarge;
        // The opened file is only a test and is not kept; a failure is told apart by the
        // platform's last error.
        if (platform.OpenReadInside(appDir, path)) continue;
        switch (platform.GetLastError()) {
            case win::ERROR_CANT_RESOLVE_FILENAME: {
                // The platform may have no further reason to give; then the sentence simply ends
                // with a full stop.
                const std::string where = platform.LastErrorReason();
                return InData(platform, appDir) + named + "is a link that leads outside the folder" +
                       (where.empty() ? std::string(".") : ". " + where);
            }
            case win::ERROR_CANT_ACCESS_FILE: return InData(platform, appDir) + named + "is not a regular file.";
            case win::ERROR_ACCESS_DENIED:
                return InData(platform, appDir) + named + "is a folder, or access to it is denied.";
            default:
                return InData(platform, appDir) + named + "cannot be read (error " +
                       std::to_string(platform.GetLastError()) + ").";
        }
    }
    return std::nullopt;
}

}  // namespace tamrix
