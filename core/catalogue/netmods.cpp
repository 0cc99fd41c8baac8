// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/netmods.h"

#include <stdexcept>

#include "text/parse.h"
#include "text/textlines.h"

namespace tamrix {

// Reads two text files under the program folder into memory and answers lookups by name or by
// position. The constructor runs Load and throws when it returns false, so an object that exists
// has had both files read. IndexOf's result can go straight into DependsOf, which takes -1 as out
// of range and gives an empty string.
TModuleConf::TModuleConf(const std::string& appDir) : FAppDir(appDir) {
    if (!Load()) throw std::runtime_error("Unable to load network modules config file!");
}

bool TModuleConf::Load() {
    std::string bytes;
    if (!ReadWholeFile(FAppDir + kNetmodsFile, bytes, kLargestDataFile)) return false;
    const std::vector<std::string> lines = SplitLines(bytes);
    if (!ReadWholeFile(FAppDir + kNetcardsFile, bytes, kLargestDataFile)) return false;
    std::vector<std::string> cardLines = SplitLines(bytes);

    // The first line is a header; without it there is not even an empty catalogue.
    if (lines.empty()) throw std::runtime_error("The network modules config file holds no header line!");

    std::vector<TModuleInfo> modules;
    // The check above rules out an empty vector, so size() - 1 cannot wrap round.
    modules.reserve(lines.size() - 1);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        modules.push_back({GetField(',', line, 1), StripQuotes(GetField(',', line, 2)), GetField(',', line, 3),
                           StripQuotes(GetField(',', line, 4))});
    }
    // Members change only here, after both reads and the parsing, so a Load that fails leaves the
    // earlier contents.
    FModules = std::move(modules);
    FCardLines = std::move(cardLines);
    return true;
}

int TModuleConf::IndexOf(const std::string& name) const {
    for (std::size_t i = 0; i < FModules.size(); ++i)
        if (FModules[i].Name == name) return static_cast<int>(i);
    return -1;
}

std::string TModuleConf::DependsOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= FModules.size()) return {};
    return FModules[static_cast<std::size_t>(index)].Depends;
}

}  // namespace tamrix
