// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runfoldername.h"

namespace tamrix {

// Accepts a name only when it is exactly 13 characters long (7 of prefix and 6 more), begins with
// the prefix, and continues in ASCII digits and letters, capitals counting only under AnyCase.
bool IsRunFolderName(const std::string& name, RunFolderLetters letters) {
    constexpr std::size_t prefix = sizeof kRunFolderPrefix - 1;
    if (name.size() != prefix + kRunFolderNameChars || name.compare(0, prefix, kRunFolderPrefix) != 0) return false;
    for (std::size_t i = prefix; i < name.size(); ++i) {
        const char c = name[i];
        const bool upper = letters == RunFolderLetters::AnyCase && c >= 'A' && c <= 'Z';
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || upper)) return false;
    }
    return true;
}

}  // namespace tamrix
