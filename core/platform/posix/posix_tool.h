// SPDX-License-Identifier: GPL-3.0-or-later
// Runs an outside tool (mtools) from an argument vector, never a shell.
#pragma once

#include <string>
#include <vector>

namespace tamrix::posix {

struct ToolResult {
    bool started = false;  // false: the program could not be run (errno kept in `error`)
    int error = 0;
    int exitCode = -1;   // -1 when it ended by a signal
    std::string output;  // its standard output and standard error together
};

// Runs `argv[0]` found on PATH with the rest as its arguments and the
// environment extended by `extraEnvironment` ("NAME=value" entries). The
// descriptors in `passedFds` reach the tool as its descriptors 3, 4, ... in
// that order; nothing else of ours is inherited.
ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment,
                   const std::vector<int>& passedFds = {});

}  // namespace tamrix::posix
