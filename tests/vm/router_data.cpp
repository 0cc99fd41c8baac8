// SPDX-License-Identifier: GPL-3.0-or-later
#include "router_data.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "paths.h"
#include "shell.h"
#include "vm_kernel.h"

namespace tamrix::test {

std::string RouterData() {
    static std::string folder;
    if (!folder.empty()) return folder;
    const char* given = std::getenv("TAMRIX_ROUTER_DATA");
    if (given != nullptr && *given != '\0') return folder = given;
    // The build prints its progress on standard error and the folder last
    // on standard output; it takes its own lock, so tests that start at once
    // wait for one build.
    const std::string log = BinaryDir() + "router-build.log";
    const std::string build = SourceDir() + "router/build.sh";
    std::string out;
    try {
        out = Captured(ShellQuote(build) + " 2>" + ShellQuote(log));
    } catch (const std::exception&) {
        out.clear();
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::string last = out.substr(out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1);
    if (last.empty() || last.front() != '/' || !std::filesystem::exists(last + "/images/tamrix.img"))
        throw std::runtime_error("router/build.sh made no installation data:\n" + Shell("tail -n 40 " + log).second);
    return folder = last;
}

}  // namespace tamrix::test
