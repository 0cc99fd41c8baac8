#include "pipeline/workingfolders.h"

namespace tamrix {

std::optional<std::string> WorkingFolderRefusal(Platform& platform) {
    // Refused rather than kept native: a backslash inside a name cannot be
    // told from a separator once the name is a program path, and the program
    // joins every path from these two folders.
    if (auto folder = platform.UnusableFolderName(WorkingFolder::Installation))
        return "The program's folder \"" + *folder +
               "\" has a backslash in its name, which this program cannot work with. Move the program to a "
               "folder without one.";
    if (auto folder = platform.UnusableFolderName(WorkingFolder::Temporary))
        return "The temporary folder \"" + *folder +
               "\" has a backslash in its name, which this program cannot work with. Set TEMP to a folder "
               "without one.";
    return std::nullopt;
}

}  // namespace tamrix
