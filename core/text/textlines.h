// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the wizard's data files as lists of lines.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// Splits text into lines: a line ends at CR, at LF or at the pair CR LF; a
// last line without a break still counts; a break at the very end adds no
// empty line; a NUL byte ends the text. Bytes are kept as they are.
std::vector<std::string> SplitLines(std::string_view bytes);

// The largest data file of the installation the program reads (the driver
// catalogue, the module lists, the base manifest): the real ones hold a few
// KB, and a larger one is refused before it is read.
inline constexpr std::uint64_t kLargestDataFile = 1 << 20;

// Reads the whole file (a program path) into bytes through the platform.
// False when it cannot be opened, a read fails or it holds more than
// largest bytes (a device such as /dev/zero never ends); bytes is then empty.
// A file whose length is known to be larger is not read at all.
bool ReadWholeFile(const std::string& path, std::string& bytes,
                   std::uint64_t largest = std::numeric_limits<std::uint64_t>::max());

// The lines of a data file of at most kLargestDataFile bytes, split as
// SplitLines does. Throws std::runtime_error "Cannot open file \"<path>\""
// when the file cannot be read, and one that says so when it is larger.
std::vector<std::string> LoadLines(const std::string& path);

// "The file \"<path>\" holds N bytes, more than the M bytes it may hold."
// when the file at path (a program path) is larger than `largest`; empty
// when it is not, or cannot be looked up.
std::string TooLargeText(const std::string& path, std::uint64_t largest);

}  // namespace tamrix
