// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/buildlog.h"

#include "platform/platform.h"

#include <cstdio>

namespace tamrix {

// Appends one line per stage to the log file whose path is taken once, at construction. Stage
// opens and closes the file on each call, so earlier lines are already written when a later stage
// fails.
TBuildLog::TBuildLog() { FPath = BuildLogPath(); }

void TBuildLog::Stage(const char* stage, const char* outcome, const std::string& detail) const {
    if (!Enabled()) return;
    std::string line = UtcTimestamp() + " " + stage + " " + outcome;
    if (!detail.empty()) {
        line += ": ";
        for (const char c : detail) line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';
    std::FILE* file = std::fopen(FPath.c_str(), "ab");
    if (!file) return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

}  // namespace tamrix
