// SPDX-License-Identifier: GPL-3.0-or-later
// Installation data as input from outside: a folder chosen with --data or
// "Installation Data..." may have been made by someone else. Both faces
// check it the same way before a build reads it, and name the file that
// breaks a rule.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tamrix {

// The data files (the catalogue's two, the required modules, the base
// manifest) by their lengths alone, before any of them is read: the sentence
// that names one larger than kLargestDataFile, else nothing.
std::optional<std::string> DataFileSizeRefusal(Platform& platform, const std::string& appDir);

// Everything else a build takes from the folder (a program path ending in a
// backslash), for a folder that lacks none of its files: the base image
// must make a floppy (floppy/baseimage.h), and every module file the
// archive would pack must be, once opened, a regular file inside the folder
// and no larger than the archive takes. Nothing when all pass, else the
// sentence that names the file and the rule.
std::optional<std::string> InstallationDataRefusal(Platform& platform, const std::string& appDir);

}  // namespace tamrix
