// SPDX-License-Identifier: GPL-3.0-or-later
// The names of the runs' own folders in TEMP, which each platform makes and
// looks for among the dead runs: "tamrix-" and six letters or digits.
#pragma once

#include <cstddef>
#include <string>

namespace tamrix {

inline constexpr char kRunFolderPrefix[] = "tamrix-";
inline constexpr std::size_t kRunFolderNameChars = 6;

// The letters the folder's maker puts after the prefix, besides digits.
enum class RunFolderLetters {
    LowerCase,  // a name made by the program itself
    AnyCase,    // a name made by mkdtemp
};

bool IsRunFolderName(const std::string& name, RunFolderLetters letters);

}  // namespace tamrix
