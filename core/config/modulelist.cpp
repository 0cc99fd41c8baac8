// SPDX-License-Identifier: GPL-3.0-or-later
#include "config/modulelist.h"

#include <stdexcept>

#include "config/pagechecks.h"

namespace tamrix {

namespace {

const std::string kModuleDestination = "lib/modules/";
const std::string kNoValue = "0x0";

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
    if (value1.empty()) value1 = kNoValue;
    if (value2.empty()) value2 = kNoValue;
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
