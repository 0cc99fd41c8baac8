// SPDX-License-Identifier: GPL-3.0-or-later
// What the gzip library's tests pack on either system, and the count that
// shows no temporary file stayed behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iterator>
#include <random>
#include <string>

namespace tamrix::test {

// Text-like runs, a long repeat and random bytes, as a tar of modules mixes
// them; the same bytes on every run and system.
inline std::string MixedData(std::size_t size) {
    std::mt19937 random(1952);
    std::string data;
    while (data.size() < size) {
        switch (random() % 3) {
            case 0: data += "ne2k-pci\tNE2000 PCI\tN\t8390\n"; break;
            case 1: data.append(4096, static_cast<char>(random())); break;
            default:
                for (int i = 0; i < 3000; ++i) data += static_cast<char>(random());
        }
    }
    data.resize(size);
    return data;
}

// How many entries the folder holds.
inline std::size_t EntriesIn(const std::string& dir) {
    namespace fs = std::filesystem;
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

}  // namespace tamrix::test
