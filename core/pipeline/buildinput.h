// SPDX-License-Identifier: GPL-3.0-or-later
// What a build is given, and what it finds of the floppy's room; and the
// one road's last step: the input both faces build from, made from the
// checked answers and the places a build works in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "answers/answersfile.h"
#include "config/configfile.h"
#include "config/modulelist.h"
#include "platform/platform.h"

namespace tamrix {

// Everything a build needs, gathered before it starts.
struct TBuildInput {
    // The configuration answers, with the DHCP pool (DhcpStartIP, DhcpEndIP)
    // as the DHCP page computed it.
    TConfigAnswers Config;
    // The cards as the card page left them, with Card1Depends and
    // Card2Depends looked up in the driver catalogue by the caller.
    TModuleAnswers Modules;
    std::int32_t Card1Index = -1;  // catalogue indexes of the two drivers, -1 for none
    std::int32_t Card2Index = -1;
    std::vector<std::string> Packages;  // the package list's names
    std::string AppDir;                 // installation folder, program path form, ending in a backslash
    std::string TempDir;                // temporary folder, likewise
    // Where the disk goes: a drive value (platform/platform.h), the system's
    // drive A: unless the user chose another target.
    std::string Drive = kDriveA;
    // Produce the temporary files and stop before anything goes to drive A:.
    bool DryRun = false;
};

// Where a build reads and writes.
struct TBuildPlaces {
    std::string AppDir;   // installation folder, program path form, ending in a backslash
    std::string TempDir;  // temporary folder, likewise
    // Where the disk goes: a drive value (platform/platform.h).
    std::string Drive = kDriveA;
};

// The input of a build of these answers, as both faces hand it over: the
// window from its pages' answers, tamrix-mkdisk from an answers file, each
// through CheckAnswers (which hashed the admin password and looked up the
// cards' dependencies). The package list and a dry run are the caller's.
TBuildInput BuildInputOf(const TCheckedAnswers& checked, const TBuildPlaces& places);

// The space the disk's files need on the base image, what it has free, and
// how full the disk is with them: the one figure both faces show.
struct TBuildSpace {
    std::uint64_t NeededBytes = 0;
    std::uint64_t FreeBytes = 0;
    std::uint64_t NeededKB = 0;  // rounded up
    std::uint64_t FreeKB = 0;    // rounded down
    std::uint64_t UsedKB = 0;    // the volume's used space with the files on it, rounded up
    std::uint64_t TotalKB = 0;   // the volume's size, rounded down
    bool Fits = false;
};

}  // namespace tamrix
