// The card sections of netcards.txt, as the card chooser reads them: the
// list of all card models and the cards of one driver agree with each other
// and with the lines they come from.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "cardsections.h"
#include "fuzz_support.h"
#include "parse.h"
#include "textlines.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = SplitLines(text);
    const std::vector<TCardInfo> all = CardsOfAllSections(lines);

    std::size_t cardLines = 0;
    std::set<std::string> drivers;
    for (const std::string& line : lines) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty()) continue;
        if (trimmed.front() == '[') {
            if (trimmed.size() >= 2) drivers.insert(trimmed.substr(1, trimmed.size() - 2));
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
        const auto header = std::find_if(lines.begin(), lines.end(),
                                         [&](const std::string& l) { return SameTextIgnoringCase(l, "[" + driver + "]"); });
        if (header == lines.end()) {
            FUZZ_CHECK(cards.empty(), Shown(text));
            continue;
        }
        std::size_t before = 0;
        for (auto it = lines.begin(); it != header; ++it) {
            const std::string trimmed = Trim(*it);
            if (!trimmed.empty() && trimmed.front() != '[') ++before;
        }
        FUZZ_CHECK(before + cards.size() <= all.size(), Shown(text));
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const TCardInfo& listed = all[before + i];
            FUZZ_CHECK(listed.Description == cards[i].substr(0, CardDescriptionLimit) &&
                           listed.Driver == header->substr(1, header->size() - 2).substr(0, CardDriverLimit),
                       Shown(text));
        }
    }
    return 0;
}
