// SPDX-License-Identifier: GPL-3.0-or-later
// Which installation data a build uses, said where a build starts (the
// window's first page, tamrix-mkdisk before its stages): the folder, what
// kind of data they are, and the size of the floppies they make, so a
// switch with "Installation Data..." or --data shows at once.
#pragma once

#include <string>

#include "platform/platform.h"
#include "startup/installation.h"

namespace tamrix {

// "the stand-ins: ...; 1.44 MB floppies from \"/usr/lib/tamrix-disk-creator/\"",
// the kind as InstallationKindText tells it.
std::string InstallationDataText(Platform& platform, const std::string& appDir, const TInstallationKind& kind);

}  // namespace tamrix
