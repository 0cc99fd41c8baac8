// The start-up check of the two working folders: every path of the program
// is one of them plus a fixed name in the program's path form, so a folder
// whose name that form cannot carry would lead every file somewhere else.
#pragma once

#include <optional>
#include <string>

#include "platform/platform.h"

namespace tamrix {

// The message that ends the program when the installation folder or the
// temporary folder cannot be used; nothing when both can.
std::optional<std::string> WorkingFolderRefusal(Platform& platform);

}  // namespace tamrix
