// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/programinfo.h"

#include "gzmain.h"

namespace tamrix {

// Puts together what the program says about itself from the version set at build time, the licence
// name and the version the gzip library reports when asked. AboutText joins them into lines that
// each end in a line break.
const char* ProgramVersion() { return TAMRIX_VERSION; }

std::string CompressionLibrary() {
    const char* version = gzversion();
    // The null check matters because a null pointer must not be appended to a std::string.
    return std::string("libdeflate ") + (version ? version : "(version unknown)");
}

std::string AboutText(const std::string& program, const std::string& toolkit) {
    std::string text = program + " " + ProgramVersion() + "\n";
    text +=
        "Copyright (C) 2026 The Tamrix developers\n"
        "License " +
        std::string(kProgramLicence) +
        ": GNU General Public License, version 3 or any later version\n"
        "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n"
        "\n";
    // An empty toolkit leaves its line out altogether.
    if (!toolkit.empty()) text += "Window toolkit: " + toolkit + "\n";
    text += "Compression: " + CompressionLibrary() + "\n";
    return text;
}

}  // namespace tamrix
