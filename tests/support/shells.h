// SPDX-License-Identifier: GPL-3.0-or-later
// Sourcing a configuration file the way the router does, with each shell the
// router may have.
#pragma once

#include <string>
#include <vector>

namespace tamrix::test {

// dash, bash and BusyBox sh, as commands.
const std::vector<std::string>& RouterShells();

struct SourcedValues {
    int status = -1;
    std::string errors;               // whatever the shell wrote to stderr
    std::vector<std::string> values;  // one per key asked for, as the shell holds it
    bool ranCommand = false;          // a value ran a command: "PWNED" appeared in the folder
};

// Runs `shell -c '. ./<file>; printf ...'` in the folder (a native path
// ending in "/"), under the given locale, and reads back the keys' values.
// Values that try to run a command are expected to touch "PWNED".
SourcedValues SourceFile(const std::string& shell, const std::string& folder, const std::string& file,
                         const std::vector<std::string>& keys, const std::string& locale = "C");

}  // namespace tamrix::test
