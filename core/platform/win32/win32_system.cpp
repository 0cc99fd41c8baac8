// SPDX-License-Identifier: GPL-3.0-or-later
// The maintainer's log and the clock on Windows.
#include <cstdlib>
#include <ctime>

#include "platform/platform.h"

namespace tamrix {

std::string BuildLogPath() {
    const char* path = std::getenv("TAMRIX_LOG");
    return path != nullptr ? path : "";
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_s(&parts, &now);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace tamrix
