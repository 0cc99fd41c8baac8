// SPDX-License-Identifier: GPL-3.0-or-later
// The driver catalogue: the kernel network drivers the boot disk can carry
// (data\netmods.txt) and the card models each one serves (data\netcards.txt).
#pragma once

#include <string>
#include <vector>

namespace tamrix {

// The catalogue's two files below the program folder.
inline constexpr const char* kNetmodsFile = "data\\netmods.txt";
inline constexpr const char* kNetcardsFile = "data\\netcards.txt";

// One driver, one line of netmods.txt.
struct TModuleInfo {
    std::string Name;         // module name without ".o", taken as it stands
    std::string Description;  // through StripQuotes
    std::string Params;       // "Y" parameters required, "S" optional, else not needed
    std::string Depends;      // module to load first (through StripQuotes); empty for none
};

// Loaded once at start-up and read-only afterwards. The entries and the card
// lines are exposed through const accessors; an entry's position in
// Modules() is its catalogue index (-1 meaning none).
class TModuleConf {
public:
    // appDir is the program folder in the program's path form, ending in a
    // backslash. Throws std::runtime_error("Unable to load network modules
    // config file!") when a file cannot be read, and an error of its own when
    // netmods.txt holds no line at all (not even its header).
    explicit TModuleConf(const std::string& appDir);

    // Reads both files; false when either cannot be read. Throws
    // std::runtime_error when netmods.txt has no line at all.
    bool Load();

    // Index of the first entry whose Name equals name byte for byte; -1 if none.
    int IndexOf(const std::string& name) const;
    // Depends of the entry at index; empty for an index out of range.
    std::string DependsOf(int index) const;

    const std::string& AppDir() const { return FAppDir; }
    const std::vector<TModuleInfo>& Modules() const { return FModules; }
    // Every line of netcards.txt, as split from the file (untrimmed).
    const std::vector<std::string>& CardLines() const { return FCardLines; }

private:
    std::string FAppDir;
    std::vector<TModuleInfo> FModules;
    std::vector<std::string> FCardLines;
};

}  // namespace tamrix
