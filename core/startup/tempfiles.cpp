// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/tempfiles.h"

#include <algorithm>

namespace tamrix {

// Keeps bare file names, each at most once, in the order they were made; the folder is joined on
// only at cleanup, which empties the list even when a deletion fails.
void TTempFiles::Made(const std::string& name) {
    if (!Holds(name)) FNames.push_back(name);
}

void TTempFiles::Deleted(const std::string& name) {
    FNames.erase(std::remove(FNames.begin(), FNames.end(), name), FNames.end());
}

bool TTempFiles::Holds(const std::string& name) const {
    return std::find(FNames.begin(), FNames.end(), name) != FNames.end();
}

void TTempFiles::RemoveFrom(Platform& platform, const std::string& folder) {
    for (const std::string& name : FNames) platform.DeleteFile(folder + name);
    FNames.clear();
}

}  // namespace tamrix
