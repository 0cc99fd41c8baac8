// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/modulelist.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "catalogue/netmods.h"
#include "config/pagechecks.h"

namespace tamrix {

namespace {

const std::string kModuleDestination = "lib/modules/";

// The router's start-up reads the module list line by line into the module
// loader's arguments, so a value must be one number and nothing more,
// whoever gathered the answers.
void RequireCardValues(const TCardAnswers& card, int cardNumber) {
    if (const TPageCheck refusal = CheckCardValues(card.IOAddress, card.IRQ, cardNumber)) {
        throw std::runtime_error(refusal->Message);
    }
}

// Both cards share one driver line only where the second card is used.
bool SharedDriver(const TModuleAnswers& a) { return !a.Dialup && a.Card1.Driver == a.Card2.Driver; }

std::string DriverLine(const TCardAnswers& card) {
    std::string line = card.Driver;
    if (!card.IOAddress.empty()) line += " io=" + card.IOAddress;
    if (!card.IRQ.empty()) line += " irq=" + card.IRQ;
    return line;
}

// The driver takes one value per card, in card order; a card without a
// value needs a placeholder so the other card's value keeps its place.
void AppendSharedValue(std::string& line, const char* key, std::string& value1, std::string& value2) {
    if (value1.empty() && value2.empty()) return;
    if (value1.empty()) value1 = kUnsetCardValue;
    if (value2.empty()) value2 = kUnsetCardValue;
    line += std::string(" ") + key + "=" + value1 + "," + value2;
}

void AddSection(std::vector<std::string>& lines, const std::string& name, const std::string& destination,
                const std::string& fileName, const std::string& source) {
    lines.push_back("[" + name + "]");
    lines.push_back("destination=" + destination);
    lines.push_back("filename=" + fileName);
    lines.push_back("source=" + source);
    lines.push_back("perms=0644");
    lines.push_back("type=file");
}

void AddModuleSection(std::vector<std::string>& lines, const std::string& name, const std::string& module) {
    AddSection(lines, name, kModuleDestination, module + ".o", kModuleFolder);
}

// The PPP modules in the order the router loads them; a modem line also
// needs the compression modules.
const std::vector<std::string> kPPPModules = {"slhc", "ppp_generic", "ppp_synctty", "ppp_async"};
const std::vector<std::string> kModemModules = {"ppp_deflate", "bsd_comp", "zlib_deflate", "zlib_inflate"};

}  // namespace

const std::vector<std::string>& PPPModuleNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = kPPPModules;
        all.insert(all.end(), kModemModules.begin(), kModemModules.end());
        return all;
    }();
    return names;
}

std::vector<std::string> ModuleListLines(const std::vector<std::string>& requiredModules, TModuleAnswers& answers) {
    RequireCardValues(answers.Card1, 1);
    if (!answers.Dialup) RequireCardValues(answers.Card2, 2);
    std::vector<std::string> lines = requiredModules;
    if (answers.PPP) {
        lines.insert(lines.end(), kPPPModules.begin(), kPPPModules.end());
        if (answers.Dialup) lines.insert(lines.end(), kModemModules.begin(), kModemModules.end());
    }
    if (!answers.Card1Depends.empty()) lines.push_back(answers.Card1Depends);
    if (!answers.Dialup && !answers.Card2Depends.empty() && answers.Card2Depends != answers.Card1Depends) {
        lines.push_back(answers.Card2Depends);
    }

    if (answers.Dialup) {
        lines.push_back(DriverLine(answers.Card1));
    } else if (!SharedDriver(answers)) {
        lines.push_back(DriverLine(answers.Card1));
        lines.push_back(DriverLine(answers.Card2));
    } else {
        std::string line = answers.Card1.Driver;
        AppendSharedValue(line, "io", answers.Card1.IOAddress, answers.Card2.IOAddress);
        AppendSharedValue(line, "irq", answers.Card1.IRQ, answers.Card2.IRQ);
        lines.push_back(line);
    }
    return lines;
}

void LookUpDependencies(TModuleAnswers& cards, const TModuleConf& catalogue) {
    cards.Card1Depends = catalogue.DependsOf(catalogue.IndexOf(cards.Card1.Driver));
    cards.Card2Depends = cards.Dialup ? std::string() : catalogue.DependsOf(catalogue.IndexOf(cards.Card2.Driver));
}

namespace {

// One driver line, "ne2k-pci io=0x300,0x0 irq=10,0x0": the driver, then the
// values in the writer's order; each value whole, or a pair for two cards.
struct TDriverLine {
    std::string Driver;
    std::string IO[2], IRQ[2];
    bool Pairs = false;
};

std::optional<TDriverLine> ReadDriverLine(const std::string& line) {
    TDriverLine read;
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= line.size();) {
        const std::size_t blank = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, blank - at));
        at = blank + 1;
    }
    read.Driver = words[0];
    if (read.Driver.empty()) return std::nullopt;
    int pairs = 0;
    const char* const keys[] = {"io=", "irq="};
    std::size_t next = 1;
    for (int k = 0; k < 2 && next < words.size(); ++k) {
        const std::string& word = words[next];
        if (word.rfind(keys[k], 0) != 0) continue;
        std::string* values = k == 0 ? read.IO : read.IRQ;
        const std::string value = word.substr(std::string(keys[k]).size());
        const std::size_t comma = value.find(',');
        values[0] = value.substr(0, comma);
        if (comma != std::string::npos) {
            values[1] = value.substr(comma + 1);
            ++pairs;
        }
        ++next;
    }
    if (next != words.size()) return std::nullopt;
    read.Pairs = pairs > 0;
    return read;
}

// Whether the writer makes the list of these cards after the required
// modules (all of it), or makes its end.
bool WritesList(const std::vector<std::string>& lines, const std::vector<std::string>& required, TModuleAnswers cards,
                const TModuleConf& catalogue, bool whole) {
    LookUpDependencies(cards, catalogue);
    std::vector<std::string> written;
    try {
        written = ModuleListLines(whole ? required : std::vector<std::string>{}, cards);
    } catch (const std::exception&) {
        return false;
    }
    if (whole) return written == lines;
    return written.size() <= lines.size() && std::equal(written.rbegin(), written.rend(), lines.rbegin());
}

}  // namespace

bool ReadModuleListCards(const std::vector<std::string>& lines, const std::vector<std::string>& requiredModules,
                         const TModuleConf& catalogue, TModuleAnswers& answers, std::string& problem) {
    problem = "the module list names no network driver this program wrote";
    if (lines.empty()) return false;
    const std::optional<TDriverLine> last = ReadDriverLine(lines.back());
    if (!last) return false;

    // Two cards write two lines, or one line with a pair of values where they share the driver.
    std::vector<TModuleAnswers> readings;
    TModuleAnswers one = answers;
    one.Card1 = {last->Driver, last->IO[0], last->IRQ[0]};
    if (answers.Dialup) {
        if (!last->Pairs) readings.push_back(one);
    } else {
        if (lines.size() >= 2) {
            if (const std::optional<TDriverLine> first = ReadDriverLine(lines[lines.size() - 2]);
                first && !first->Pairs && !last->Pairs && first->Driver != last->Driver) {
                TModuleAnswers two = answers;
                two.Card1 = {first->Driver, first->IO[0], first->IRQ[0]};
                two.Card2 = {last->Driver, last->IO[0], last->IRQ[0]};
                readings.push_back(two);
            }
        }
        one.Card2 = {last->Driver, last->IO[1], last->IRQ[1]};
        readings.push_back(one);
    }
    // The reading that gives the whole list is the one written; failing
    // that, the one that gives more of its end.
    for (std::size_t pass = 0; pass < 2 * readings.size(); ++pass) {
        const bool whole = pass < readings.size();
        const TModuleAnswers& reading = readings[pass % readings.size()];
        if (!WritesList(lines, requiredModules, reading, catalogue, whole)) continue;
        answers.Card1 = reading.Card1;
        answers.Card2 = reading.Card2;
        LookUpDependencies(answers, catalogue);
        problem.clear();
        return true;
    }
    return false;
}

std::vector<std::string> ManifestLines(const std::vector<std::string>& baseManifest, const TModuleAnswers& answers,
                                       const std::string& tempDir) {
    std::vector<std::string> lines = baseManifest;
    AddModuleSection(lines, "NetCard1", answers.Card1.Driver);
    if (!answers.Card1Depends.empty()) AddModuleSection(lines, "NetCard1Dep", answers.Card1Depends);
    if (!answers.Dialup && !SharedDriver(answers)) {
        AddModuleSection(lines, "NetCard2", answers.Card2.Driver);
        if (!answers.Card2Depends.empty() && answers.Card2Depends != answers.Card1Depends) {
            AddModuleSection(lines, "NetCard2Dep", answers.Card2Depends);
        }
    }
    if (answers.PPP) {
        for (const auto& module : kPPPModules) AddModuleSection(lines, module, module);
        // The archive packs the compression modules the other way round.
        if (answers.Dialup) {
            for (auto module = kModemModules.rbegin(); module != kModemModules.rend(); ++module) {
                AddModuleSection(lines, *module, *module);
            }
        }
    }
    AddSection(lines, "moduleconf", "etc/", "modules", tempDir);
    return lines;
}

}  // namespace tamrix
