// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace tamrix::test {

std::string AppDir() {
    const char* installed = std::getenv("TAMRIX_TEST_APP_DIR");
    std::string dir = installed != nullptr && *installed != '\0' ? installed : TAMRIX_TEST_APP_DIR;
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string ProgramFile() {
    const char* command = std::getenv("TAMRIX_TEST_PROGRAM");
    if (command == nullptr || *command == '\0') return AppDir() + "tamrix";
    // The program finds its folder through the real path of its executable, whatever link started it.
    return std::filesystem::canonical(command).string();
}
std::string SourceDir() { return std::string(TAMRIX_TEST_SOURCE_DIR) + "/"; }
std::string BinaryDir() { return std::string(TAMRIX_TEST_BINARY_DIR) + "/"; }

std::string MakeScratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    // CTest runs each test as a process of its own, many at once: the process
    // number keeps two of them from clearing each other's folder.
    fs::path dir = fs::path(TAMRIX_TEST_BINARY_DIR) / "scratch" / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

}  // namespace tamrix::test
