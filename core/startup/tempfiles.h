// SPDX-License-Identifier: GPL-3.0-or-later
// The record of the temporary files a run made in its folder: the build
// notes each file as it makes or deletes it, the window reads from it what
// exists, and the folder's owner removes exactly those, never a file of the
// same name that someone else put there.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

namespace tamrix {

class TTempFiles {
public:
    // The build made `name` (one of folderfiles.h's temporary files) in the folder.
    void Made(const std::string& name);
    // The build deleted it again.
    void Deleted(const std::string& name);
    // True while a file the build made is there.
    bool Holds(const std::string& name) const;
    // Deletes every file recorded from `folder` (a program path ending in a
    // backslash) and forgets them; a file gone already or that cannot be
    // deleted is no error.
    void RemoveFrom(Platform& platform, const std::string& folder);

private:
    std::vector<std::string> FNames;  // in the order they were made
};

}  // namespace tamrix
