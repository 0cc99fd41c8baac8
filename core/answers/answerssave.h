// SPDX-License-Identifier: GPL-3.0-or-later
// Saving an answers file where the user chose, and reading one back: the
// new file appears whole or not at all, readable by its owner only, since
// it may hold an ISP password.
#pragma once

#include <cstdint>
#include <string>

namespace tamrix {

// nativePath: the path as the system writes it. False with the reason's
// message when the file could not be saved; an existing file is then left as it was.
bool SaveAnswersFile(const std::string& nativePath, const std::string& text, std::string& message);

// Far more than any answers file; a larger file is not one.
inline constexpr std::uint64_t kLargestAnswersFile = 1 << 20;

// The text of the answers file at nativePath, read through the platform
// (only a regular file is read). False with the reason's message when it
// cannot be read, or is too large to be an answers file.
bool ReadAnswersFile(const std::string& nativePath, std::string& text, std::string& message);

}  // namespace tamrix
