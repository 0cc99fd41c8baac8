// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell.h"

#include <sys/wait.h>

#include <cstdio>

namespace tamrix::test {

// Reads the pipe to its end before pclose collects the status; the code is -1 when popen fails or
// the shell did not exit normally, as after a signal.
std::pair<int, std::string> Shell(const std::string& command) {
    std::string output;
    FILE* pipe = ::popen(("MTOOLS_SKIP_CHECK=1 " + command + " 2>&1").c_str(), "r");
    if (!pipe) return {-1, output};
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace tamrix::test
