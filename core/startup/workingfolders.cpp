// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/workingfolders.h"

#include "startup/installationcheck.h"

namespace tamrix {

std::string ProgramFolderOf(const std::string& executable) {
    // The folder part keeps its separator only at a root ("C:\", "\").
    const std::size_t slash = executable.find_last_of("\\/");
    if (slash == std::string::npos) {
        const std::size_t colon = executable.find(':');
        return colon == std::string::npos ? std::string("\\") : executable.substr(0, colon + 1) + "\\";
    }
    const std::string folder = executable.substr(0, slash);
    if (folder.empty() || folder.back() == ':') return executable.substr(0, slash + 1) + "\\";
    return folder + "\\";
}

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
    // A line break would split the manifest's lines, which name files in this folder.
    if (const std::optional<std::string> temp = platform.TempFolder()) {
        for (char c : *temp)
            if (static_cast<unsigned char>(c) < 0x20)
                return "The temporary folder \"" + platform.NativePath(*temp) +
                       "\" has a line break or another control character in its name, which this program cannot "
                       "work with. Set TEMP to a folder without one.";
    }
    return std::nullopt;
}

std::optional<std::string> StartUp(Platform& platform, TStartup& startup, bool runFolder) {
    startup.AppDir = ProgramFolderOf(platform.ExecutablePath());
    // The disk is made from the installation's files; none of them may become the disk.
    platform.ProtectInstallation(startup.AppDir);
    const std::optional<std::string> temp = platform.TempFolder();
    if (!temp || temp->empty()) return "Unable to determine this system's temporary directory!";
    startup.TempDir = *temp + "\\";
    if (auto refusal = WorkingFolderRefusal(platform)) return refusal;
    RemoveDeadRunFolders(platform, startup.TempDir);
    if (runFolder) {
        startup.RunFolder = TRunFolder::Make(platform, startup.TempDir);
        if (!startup.RunFolder)
            return "The temporary folder \"" + platform.NativePath(*temp) +
                   "\" cannot hold this program's files. Set TEMP to a folder you may write to (" +
                   std::to_string(platform.GetLastError()) + ").";
        startup.TempDir = startup.RunFolder->Path();
    }
    // A data file too large to be one is named, not read.
    if (auto refusal = DataFileSizeRefusal(platform, startup.AppDir)) return refusal;
    try {
        startup.Catalogue = std::make_unique<TModuleConf>(startup.AppDir);
    } catch (...) {
        // The catalogue's own words are not shown; the user learns only that the list is missing.
        return "Unable to load network driver list!";
    }
    return std::nullopt;
}

}  // namespace tamrix
