// SPDX-License-Identifier: GPL-3.0-or-later
// Saving an answers file where the user chose: the new file appears whole
// or not at all, readable by its owner only, since it may hold an ISP
// password.
#pragma once

#include <string>

namespace tamrix {

// nativePath: the path as the system writes it. False with the reason's
// message when the file could not be saved; an existing file is then left as it was.
bool SaveAnswersFile(const std::string& nativePath, const std::string& text, std::string& message);

}  // namespace tamrix
