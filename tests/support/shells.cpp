// SPDX-License-Identifier: GPL-3.0-or-later
#include "shells.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "files.h"

namespace tamrix::test {

const std::vector<std::string>& RouterShells() {
    static const std::vector<std::string> shells = {"dash", "bash", "busybox sh"};
    return shells;
}

SourcedValues SourceFile(const std::string& shell, const std::string& folder, const std::string& file,
                         const std::vector<std::string>& keys, const std::string& locale) {
    std::filesystem::remove(folder + "PWNED");
    // Keys are plain names, so the script needs no quoting of its own; a NUL
    // after each value keeps blanks, tabs and line breaks in it.
    std::string script = ". ./" + file + "; printf \"%s\\000\"";
    for (const std::string& key : keys) script += " \"$" + key + "\"";
    const std::string command = "cd '" + folder + "' && env -i PATH=\"$PATH\" LC_ALL=" + locale + " " + shell +
                                " -c '" + script + "' >sourced.out 2>sourced.err </dev/null";
    SourcedValues result;
    const int status = std::system(command.c_str());
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errors = ReadAll(folder + "sourced.err");
    const std::string out = ReadAll(folder + "sourced.out");
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\0', start)) != std::string::npos; start = end + 1) {
        result.values.push_back(out.substr(start, end - start));
    }
    result.ranCommand = std::filesystem::exists(folder + "PWNED");
    return result;
}

}  // namespace tamrix::test
