// SPDX-License-Identifier: GPL-3.0-or-later
// What the installation data are: the distribution's own, whose base image
// boots and whose module files are kernel modules, or the stand-ins this
// project ships to build and test with; and whether a folder holds all the
// files a build reads.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "startup/workingfolders.h"

namespace tamrix {

struct TInstallationKind {
    // The base image's volume holds a boot loader (SYSLINUX's LDLINUX.SYS,
    // the loader of FAT boot floppies of Linux) and a signed boot sector.
    bool BootLoader = false;
    // Module files found to be no kernel modules (no ELF object), by file
    // name: the first one met, as far as the scan looked.
    std::vector<std::string> StandInModules;
    bool Distributions() const { return BootLoader && StandInModules.empty(); }
};

// How far InstallationKindOf looks at the module files.
enum class TKindScan {
    // The first module file the data name: what start-up can afford
    // whatever the size of the catalogue. Every module of one installation
    // is of one kind, as the project's stand-ins and a distribution's own are.
    FirstModule,
    // Every module file up to the first stand-in, for the note after a build
    // about the disk just made.
    UntilAStandIn
};

// Looks at the installation data below appDir (a program path ending in a
// backslash): the base image's boot sector and root folder, and its module
// files as far as `scan` says.
TInstallationKind InstallationKindOf(const std::string& appDir, TKindScan scan = TKindScan::FirstModule);

// One line for the About box, the first page and --data: "the distribution's
// own" or what makes them stand-ins.
std::string InstallationKindText(const TInstallationKind& kind);

// What the finished page and tamrix-mkdisk say after a disk was written
// from these data; empty for the distribution's own.
std::string DiskKindNote(const TInstallationKind& kind);

// The files a build reads that the folder lacks, by their names below it
// ("images\tamrix.img"): the catalogue and the two data files, the base
// image, and the module file of every module the data or a PPP disk name.
// Empty when nothing is missing.
std::vector<std::string> MissingInstallationFiles(const std::string& appDir);

// The module files a build may pack, by their names below the folder
// ("files\modules\e100.o"): those of every module the data or a PPP disk name.
std::vector<std::string> InstallationModuleFiles(const std::string& appDir);

// "The installation data in \"DIR\" lack images\tamrix.img and 3 more files."
std::string MissingFilesText(const std::string& nativeFolder, const std::vector<std::string>& missing);

// Takes the installation data in dataDir (a program path ending in a
// backslash) for the run in place of the program's own: checked for every
// file a build reads, kept off drive A: as the own ones are, and its
// catalogue read. Nothing when they are taken, else the sentence that says
// what is missing or, for data that someone else may have made, which file
// breaks which rule (startup/installationcheck.h); `startup` then stays as
// it was.
std::optional<std::string> UseInstallationData(Platform& platform, TStartup& startup, const std::string& dataDir);

}  // namespace tamrix
