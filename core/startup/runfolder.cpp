// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/runfolder.h"

#include "startup/folderfiles.h"
#include "startup/staletemp.h"

namespace tamrix {
namespace {

// What a build makes in its folder; the compressor's unfinished outputs are staletemp's to find.
const char* const kRunFiles[] = {kModuleListFile, kManifestFile, kArchiveFile,
                                 kConfigFile,     kPackagesFile, kDiskImageFile};

// folder: a program path ending in a backslash.
void RemoveProgramFiles(Platform& platform, const std::string& folder) {
    // The files go first because a folder must be empty before it can be removed.
    RemoveStaleTempFiles(folder);
    for (const char* name : kRunFiles)
        if (platform.FileExists(folder + name)) platform.DeleteFile(folder + name);
    std::string bare = folder;
    // MakeRunFolder returned the name without a backslash, and the Windows platform finds the open
    // mark by that exact name, so the ending has to come off again.
    bare.pop_back();
    platform.RemoveRunFolder(bare);
}

}  // namespace

std::unique_ptr<TRunFolder> TRunFolder::Make(Platform& platform, const std::string& tempDir) {
    std::string parent = tempDir;
    // tempDir must not be empty and must end in a backslash: "C:\TEMP\" becomes "C:\TEMP", to
    // which the platform adds its own separator.
    parent.pop_back();
    const std::optional<std::string> made = platform.MakeRunFolder(parent);
    if (!made) return nullptr;
    return std::unique_ptr<TRunFolder>(new TRunFolder(*made + "\\"));
}

TRunFolder::~TRunFolder() { Remove(); }

void TRunFolder::RemoveTempFiles() { FTempFiles.RemoveFrom(CurrentPlatform(), FPath); }

void TRunFolder::Remove() {
    // The flag is set before the work starts, so the destructor does nothing after an explicit
    // Remove.
    if (FRemoved) return;
    FRemoved = true;
    RemoveTempFiles();
    RemoveProgramFiles(CurrentPlatform(), FPath);
}

void RemoveDeadRunFolders(Platform& platform, const std::string& tempDir) {
    std::string parent = tempDir;
    parent.pop_back();
    // Goes through the same removal as a run's own folder, by path alone, since no TRunFolder
    // exists for a run that has ended.
    for (const std::string& folder : platform.DeadRunFolders(parent)) RemoveProgramFiles(platform, folder + "\\");
}

}  // namespace tamrix
