#include "paths.h"

#include <filesystem>

namespace tamrix::test {

std::string AppDir() { return std::string(TAMRIX_TEST_APP_DIR) + "/"; }
std::string SourceDir() { return std::string(TAMRIX_TEST_SOURCE_DIR) + "/"; }
std::string BinaryDir() { return std::string(TAMRIX_TEST_BINARY_DIR) + "/"; }

std::string MakeScratchDir(const std::string& name) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(TAMRIX_TEST_BINARY_DIR) / "scratch" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

}  // namespace tamrix::test
