// SPDX-License-Identifier: GPL-3.0-or-later
#include "runshell.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace tamrix::test {

// Runs shell lines and collects their output and exit status, and prepares what such lines need:
// quoted words, the start of an mtools command and files with given permissions.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

Outcome RunShell(const std::string& command) {
    Outcome outcome;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) outcome.output.append(chunk.data(), got);
    // Reached only after the output has ended, so the child cannot block on a full pipe while this
    // waits.
    const int status = ::pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

std::string Mtools(const std::string& tool, const std::string& floppy) {
    return "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null " + tool + " -i " + Quote(floppy);
}

void WriteFile(const std::string& path, const std::string& text, mode_t mode) {
    // The temporary stream closes with this statement, so the text is written before the
    // permissions change.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

}  // namespace tamrix::test
