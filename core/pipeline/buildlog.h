// SPDX-License-Identifier: GPL-3.0-or-later
// A maintainer's record of each build: when the environment variable
// TAMRIX_LOG names a file, every stage appends one line saying what became
// of it and why. The user's messages never change for it; no password and no
// hash ever reaches it, since only stage names, results and reasons do.
#pragma once

#include <string>

namespace tamrix {

class TBuildLog {
public:
    // Reads TAMRIX_LOG once; without it (or with it empty) nothing is written.
    TBuildLog();

    bool Enabled() const { return !FPath.empty(); }

    // Appends "<UTC time> <stage> <outcome>" and, when there is one, ": <detail>",
    // as one line: line breaks inside the detail become blanks. A log that
    // cannot be written is no error of the build.
    void Stage(const char* stage, const char* outcome, const std::string& detail) const;

private:
    std::string FPath;
};

}  // namespace tamrix
