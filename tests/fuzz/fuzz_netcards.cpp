// SPDX-License-Identifier: GPL-3.0-or-later
// The card sections of netcards.txt, as the card chooser reads them: the
// list of all card models and the cards of one driver agree with each other
// and with the lines they come from.
#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "catalogue/cardsections.h"
#include "fuzz_support.h"
#include "text/parse.h"
#include "text/textlines.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitLines(text);
    const std::vector<TCardInfo> all = CardsOfAllSections(lines);

    // Card lines above each line, and the first line that opens each section
    // by the chooser's rule (the whole line, letter case aside).
    std::vector<std::size_t> cardsBefore;
    std::map<std::string, std::size_t> firstHeader;
    std::size_t cardLines = 0;
    std::set<std::string> drivers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cardsBefore.push_back(cardLines);
        const std::string trimmed = Trim(lines[i]);
        if (trimmed.empty()) continue;
        if (trimmed.front() == '[') {
            if (trimmed.size() >= 2) drivers.insert(trimmed.substr(1, trimmed.size() - 2));
            if (lines[i].size() >= 2 && lines[i].front() == '[' && lines[i].back() == ']')
                firstHeader.emplace(LowerCase(lines[i]), i);
        } else {
            ++cardLines;
        }
    }
    FUZZ_CHECK(all.size() == cardLines, Shown(text));
    for (const TCardInfo& card : all) {
        FUZZ_CHECK(!card.Description.empty() && card.Description.size() <= CardDescriptionLimit &&
                       card.Description.front() != '[' && static_cast<unsigned char>(card.Description.front()) > 32,
                   Shown(card.Description));
        FUZZ_CHECK(card.Driver.size() <= CardDriverLimit, Shown(card.Driver));
    }

    // A section found by its driver's name holds the cards the full list gives
    // that driver right after its header, in the same order.
    for (const std::string& driver : drivers) {
        const std::vector<std::string> cards = CardsOfSection(lines, driver);
        for (const std::string& card : cards) {
            FUZZ_CHECK(!card.empty() && card.front() != '[' && card == Trim(card), Shown(text));
        }
        const auto header = firstHeader.find(LowerCase("[" + driver + "]"));
        if (header == firstHeader.end()) {
            FUZZ_CHECK(cards.empty(), Shown(text));
            continue;
        }
        const std::string& headerLine = lines[header->second];
        const std::size_t before = cardsBefore[header->second];
        FUZZ_CHECK(before + cards.size() <= all.size(), Shown(text));
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const TCardInfo& listed = all[before + i];
            FUZZ_CHECK(listed.Description == cards[i].substr(0, CardDescriptionLimit) &&
                           listed.Driver == headerLine.substr(1, headerLine.size() - 2).substr(0, CardDriverLimit),
                       Shown(text));
        }
    }
    return 0;
}
