// SPDX-License-Identifier: GPL-3.0-or-later
// The one start-up of the window and tamrix-mkdisk: the two working folders
// and the driver catalogue. Every path of the program is one of the folders
// plus a fixed name in the program's path form, so a folder whose name that
// form cannot carry would lead every file somewhere else.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "catalogue/netmods.h"
#include "platform/platform.h"
#include "startup/runfolder.h"

namespace tamrix {

// What both faces start from.
struct TStartup {
    std::string AppDir;   // the installation folder, program path form, ending in a backslash
    std::string TempDir;  // the run's own folder inside TEMP (TEMP itself when none is made), likewise
    std::unique_ptr<TModuleConf> Catalogue;
    // The run's own folder; it goes, with the program's files in it, when this goes.
    std::unique_ptr<TRunFolder> RunFolder;
};

// The folder part of a program path (without a trailing separator, except
// at a root, which keeps it) followed by one backslash: "C:\x\prog.exe"
// gives "C:\x\"; at a root the folder ends in two ("C:\\", "\\"), and the
// data files are still found there.
std::string ProgramFolderOf(const std::string& executable);

// The message that ends the program when the installation folder or the
// temporary folder cannot be used; nothing when both can.
std::optional<std::string> WorkingFolderRefusal(Platform& platform);

// Finds the folders, checks them, clears what killed runs left in TEMP,
// makes the run's own folder there (unless runFolder is false: the caller
// keeps its files elsewhere, and TempDir is TEMP) and reads the catalogue;
// nothing when the program may run, else the sentence that ends it.
std::optional<std::string> StartUp(Platform& platform, TStartup& startup, bool runFolder = true);

}  // namespace tamrix
