// Runs an outside tool (mtools) from an argument vector, never a shell.
#pragma once

#include <string>
#include <vector>

namespace tamrix::posix {

struct ToolResult {
    bool started = false;  // false: the program could not be run (errno kept in `error`)
    int error = 0;
    int exitCode = -1;     // -1 when it ended by a signal
    std::string output;    // its standard output and standard error together
};

// Runs `argv[0]` found on PATH with the rest as its arguments and the
// environment extended by `extraEnvironment` ("NAME=value" entries).
ToolResult RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment);

}  // namespace tamrix::posix
