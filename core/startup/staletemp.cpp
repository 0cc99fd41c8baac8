// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/staletemp.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/platform.h"
#include "startup/folderfiles.h"

namespace tamrix {

// Clears leftover build files out of a folder the caller names. One walk over the folder collects
// the regular files whose names fit the compressor's pattern, and deleting starts only when that
// walk has ended. The uncompressed archive has one fixed name, so it is looked up directly instead
// of being matched.
bool IsCompressorLeftover(const std::string& fileName) {
    const std::string prefix = std::string(kArchiveFile) + ".tmp";
    if (fileName.size() != prefix.size() + 8 || fileName.compare(0, prefix.size(), prefix) != 0) return false;
    for (std::size_t i = prefix.size(); i < fileName.size(); ++i) {
        const char c = fileName[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

void RemoveStaleTempFiles(const std::string& tempDir) {
    Platform& platform = CurrentPlatform();
    // The platform reads no folders; the listing alone goes through the
    // standard library, the deletions through the platform as every other.
    std::vector<std::string> stale;
    std::error_code error;
    for (std::filesystem::directory_iterator it(platform.NativePath(tempDir), error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (IsCompressorLeftover(name) && it->is_regular_file(error)) stale.push_back(name);
    }
    // Deleting inside the walk would change the folder under the directory iterator. The names are
    // bare, so tempDir must bring its own backslash.
    for (const std::string& name : stale) platform.DeleteFile(tempDir + name);
    if (platform.FileExists(tempDir + kTarFile)) platform.DeleteFile(tempDir + kTarFile);
}

}  // namespace tamrix
