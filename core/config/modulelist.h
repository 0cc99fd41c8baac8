// SPDX-License-Identifier: GPL-3.0-or-later
// The module list ("modules", the kernel modules the router loads at boot,
// packed as etc/modules) and the manifest ("TamrixModules.inf", the files the
// driver archive carries), built from the chosen drivers.
#pragma once

#include <string>
#include <vector>

namespace tamrix {

class TModuleConf;

// The folder below the program folder that holds the kernel modules, and
// the file of the modules every disk loads, which start every module list.
inline constexpr const char* kModuleFolder = "files\\modules\\";
inline constexpr const char* kRequiredModulesFile = "data\\reqmods.txt";

// What the module list writes for a value one card of a shared driver
// leaves out; the card page shows it in that box from then on.
inline constexpr char kUnsetCardValue[] = "0x0";

// One network card as the card page left it: driver and I/O address trimmed
// and lower-cased, the address with its "0x".
struct TCardAnswers {
    std::string Driver;
    std::string IOAddress;
    std::string IRQ;
};

struct TModuleAnswers {
    TCardAnswers Card1;  // the local network card
    TCardAnswers Card2;  // the Internet card; unused on a dial-up disk
    bool PPP = false;    // PPPoE or dial-up
    bool Dialup = false;
    std::string Card1Depends;  // module the driver needs loaded first; empty for none
    std::string Card2Depends;
};

// Each card's dependency (Card1Depends, Card2Depends) as the catalogue
// names it for its driver; none for a driver it does not know, nor for the
// second card of a dial-up disk. The one place a dependency is looked up.
void LookUpDependencies(TModuleAnswers& cards, const TModuleConf& catalogue);

// The modules a PPPoE or dial-up disk adds to the archive.
const std::vector<std::string>& PPPModuleNames();

// "modules": the required modules, the PPP modules, the dependencies, then
// the driver lines. When both cards use one driver, its one line carries the
// values of both, and an empty value of one card is filled with "0x0" in
// `answers` so the card page can show what was written. A card's I/O
// address or IRQ that the card page would refuse (see CheckCardValues)
// raises std::runtime_error with the page's message, and no line is built:
// the router would read anything else as more arguments or commands.
std::vector<std::string> ModuleListLines(const std::vector<std::string>& requiredModules, TModuleAnswers& answers);

// The cards that give a module list, read back from its last lines: the
// driver lines, the dependencies before them (as the catalogue names them
// for those drivers) and the PPP modules of `answers`'s connection kind
// (answers.PPP and answers.Dialup say which). Cards that give the whole list
// after the installation's required modules are taken first; else, where
// the installation's list changed since, those that give its end. False
// with a problem when no cards give it; `answers` is then left as it was.
bool ReadModuleListCards(const std::vector<std::string>& lines, const std::vector<std::string>& requiredModules,
                         const TModuleConf& catalogue, TModuleAnswers& answers, std::string& problem);

// "TamrixModules.inf": the base manifest, then one section per driver,
// dependency and PPP module, and the module list itself read from tempDir
// (a program path ending in a backslash).
std::vector<std::string> ManifestLines(const std::vector<std::string>& baseManifest, const TModuleAnswers& answers,
                                       const std::string& tempDir);

}  // namespace tamrix
