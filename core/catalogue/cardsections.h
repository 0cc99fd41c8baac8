// SPDX-License-Identifier: GPL-3.0-or-later
// The sections of netcards.txt: a "[driver]" header line, then one card model
// name per line. The card chooser lists them; the reading is kept apart from
// the dialog so that it can be checked without a window.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tamrix {

// One card model line of netcards.txt and the driver of the section it sits in.
struct TCardInfo {
    std::string Description;  // at most CardDescriptionLimit bytes
    std::string Driver;       // at most CardDriverLimit bytes; empty above every section
};

inline constexpr std::size_t CardDescriptionLimit = 250;
inline constexpr std::size_t CardDriverLimit = 64;

// Every card model of the file in file order, each with the driver of the
// nearest header above it; blank lines are left out, texts are trimmed and
// cut to their limits.
std::vector<TCardInfo> CardsOfAllSections(const std::vector<std::string>& cardLines);

// The card models of one driver's section, trimmed: the lines after the first
// line that is exactly "[" + driver + "]" (letter case aside), up to the next
// header. Empty when no line opens that section.
std::vector<std::string> CardsOfSection(const std::vector<std::string>& cardLines, const std::string& driver);

}  // namespace tamrix
