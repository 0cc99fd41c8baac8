// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's own files are never drive A:. The build writes the base
// image from there; a target that is that image (or any file of the
// installation) would carry one user's disk into every later one.
#pragma once

#include <optional>
#include <string>

namespace tamrix::posix {

// The installation folder the program runs from (native); an empty one
// protects nothing, as until set.
void SetInstallationFolder(const std::string& folder);

// Why the target open as `fd` (reached as `path`) may not be drive A:: it
// is one of the installation's files (by device and inode, however it is
// named or linked), lies in its folder, or is a loop device that stands on
// such a file. Nothing when it may.
std::optional<std::string> OwnFileRefusal(int fd, const std::string& path);
// The same for a file not made yet at `path`: refused when its folder is
// the installation folder or one inside it.
std::optional<std::string> OwnFolderRefusal(const std::string& path);

}  // namespace tamrix::posix
