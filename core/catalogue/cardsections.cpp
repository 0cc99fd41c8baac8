// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/cardsections.h"

#include <algorithm>

#include "text/parse.h"

namespace tamrix {
namespace {

bool IsSectionHeader(const std::string& trimmedLine) { return !trimmedLine.empty() && trimmedLine.front() == '['; }

// The driver named by a header: the header without its first and last characters.
std::string SectionDriver(const std::string& trimmedHeader) {
    return trimmedHeader.size() < 2 ? std::string() : trimmedHeader.substr(1, trimmedHeader.size() - 2);
}

}  // namespace

std::vector<TCardInfo> CardsOfAllSections(const std::vector<std::string>& cardLines) {
    std::vector<TCardInfo> cards;
    std::string driver;
    for (const std::string& line : cardLines) {
        const std::string text = Trim(line);
        if (text.empty()) continue;
        if (IsSectionHeader(text)) {
            driver = SectionDriver(text).substr(0, CardDriverLimit);
            continue;
        }
        cards.push_back(TCardInfo{text.substr(0, CardDescriptionLimit), driver});
    }
    return cards;
}

std::vector<std::string> CardsOfSection(const std::vector<std::string>& cardLines, const std::string& driver) {
    std::vector<std::string> cards;
    // Only a header standing alone on its line, brackets and all, opens the section here.
    const std::string header = "[" + driver + "]";
    auto section = std::find_if(cardLines.begin(), cardLines.end(),
                                [&](const std::string& line) { return SameTextIgnoringCase(line, header); });
    if (section == cardLines.end()) return cards;
    for (auto it = std::next(section); it != cardLines.end(); ++it) {
        const std::string text = Trim(*it);
        if (text.empty()) continue;
        if (IsSectionHeader(text)) break;
        cards.push_back(text);
    }
    return cards;
}

}  // namespace tamrix
