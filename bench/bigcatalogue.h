// SPDX-License-Identifier: GPL-3.0-or-later
// A distribution's catalogue is far larger than the one shipped here: a copy
// of the installation whose driver catalogue holds every driver and card
// model `factor` times, under new names, each driver with its module file.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The installation in `from` (a folder ending in "/") copied to `to`, its
// catalogue grown `factor` times: driver "e100" also as "e100_1" ... with
// card models "... (1)" ..., and a module file for each.
inline void MakeLargeInstallation(const std::string& from, const std::string& to, int factor) {
    namespace fs = std::filesystem;
    fs::create_directories(to);
    for (const char* folder : {"data", "files", "images"})
        fs::copy(from + folder, to + folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::istringstream mods(ReadFile(from + "data/netmods.txt"));
    std::string line, header;
    std::getline(mods, header);
    std::ostringstream grown;
    grown << header << "\r\n";
    std::vector<std::string> lines;
    while (std::getline(mods, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    for (int copy = 0; copy < factor; ++copy)
        for (const std::string& module : lines) {
            const std::string name = module.substr(0, module.find(','));
            std::string suffix;
            if (copy != 0) suffix.append("_").append(std::to_string(copy));
            grown << name << suffix << module.substr(name.size()) << "\r\n";
            if (copy != 0 && fs::exists(from + "files/modules/" + name + ".o"))
                fs::copy_file(from + "files/modules/" + name + ".o", to + "files/modules/" + name + suffix + ".o",
                              fs::copy_options::overwrite_existing);
        }
    std::ofstream(to + "data/netmods.txt", std::ios::binary) << grown.str();

    std::istringstream cards(ReadFile(from + "data/netcards.txt"));
    std::vector<std::string> cardLines;
    while (std::getline(cards, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        cardLines.push_back(line);
    }
    std::ostringstream grownCards;
    for (int copy = 0; copy < factor; ++copy)
        for (const std::string& card : cardLines) {
            if (copy == 0 || card.empty())
                grownCards << card << "\r\n";
            else if (card.front() == '[')
                grownCards << card.substr(0, card.size() - 1) << "_" << copy << "]\r\n";
            else
                grownCards << card << " (" << copy << ")\r\n";
        }
    std::ofstream(to + "data/netcards.txt", std::ios::binary) << grownCards.str();
}

}  // namespace bench
