// SPDX-License-Identifier: GPL-3.0-or-later
// The module list ("modules", the kernel modules the router loads at boot,
// packed as etc/modules) and the manifest ("TamrixModules.inf", the files the
// driver archive carries), built from the chosen drivers.
#pragma once

#include <string>
#include <vector>

namespace tamrix {

// The folder below the program folder that holds the kernel modules.
inline constexpr const char* kModuleFolder = "files\\modules\\";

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

// "modules": the required modules, the PPP modules, the dependencies, then
// the driver lines. When both cards use one driver, its one line carries the
// values of both, and an empty value of one card is filled with "0x0" in
// `answers` so the card page can show what was written. A card's I/O
// address or IRQ that the card page would refuse (see CheckCardValues)
// raises std::runtime_error with the page's message, and no line is built:
// the router would read anything else as more arguments or commands.
std::vector<std::string> ModuleListLines(const std::vector<std::string>& requiredModules, TModuleAnswers& answers);

// "TamrixModules.inf": the base manifest, then one section per driver,
// dependency and PPP module, and the module list itself read from tempDir
// (a program path ending in a backslash).
std::vector<std::string> ManifestLines(const std::vector<std::string>& baseManifest, const TModuleAnswers& answers,
                                       const std::string& tempDir);

}  // namespace tamrix
