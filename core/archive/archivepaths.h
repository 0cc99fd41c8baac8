// SPDX-License-Identifier: GPL-3.0-or-later
// The path rules that keep the driver archive to what it is meant to carry:
// sources from the program's own folders only, and entry names that unpack
// inside the folder the router unpacks the archive in.
#pragma once

#include <string>
#include <string_view>

namespace tamrix {

// Whether the path names something inside the folder, judged on the names
// alone: "\" and "/" both separate, "." is dropped and ".." goes up one
// level, so "files\modules\..\..\..\etc\passwd" is not inside the folder it
// starts from. A path that climbs above its root is inside nothing. Names
// with a drive letter ("C:") compare without regard to ASCII case, as
// Windows names do; all others byte for byte. An empty folder holds nothing.
bool IsInsideFolder(std::string_view path, std::string_view folder);

// The folder part of a path, up to and including its last separator; empty
// when it has none.
std::string FolderOf(std::string_view path);

// An archive entry name that unpacks inside the unpacking folder: not empty,
// not starting with "/", and without a ".." component.
bool IsSafeEntryName(std::string_view name);

}  // namespace tamrix
