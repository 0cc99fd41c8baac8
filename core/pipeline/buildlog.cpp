#include "pipeline/buildlog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tamrix {

namespace {

std::string UtcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace

TBuildLog::TBuildLog() {
    if (const char* path = std::getenv("TAMRIX_LOG")) FPath = path;
}

void TBuildLog::Stage(const char* stage, const char* outcome, const std::string& detail) const {
    if (!Enabled()) return;
    std::string line = UtcNow() + " " + stage + " " + outcome;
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
