// SPDX-License-Identifier: GPL-3.0-or-later
#include "files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tamrix::test {

// Carries whole files between disk and memory in binary mode, so line ends stay as they are, and
// makes and checks links through std::filesystem.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes have left its buffer
    // before the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void PlantLink(const std::string& target, const std::string& link) {
#if defined(_WIN32)
    std::filesystem::create_hard_link(target, link);
#else
    std::filesystem::create_symlink(target, link);
#endif
}

bool StillLinked(const std::string& target, const std::string& link) {
    std::error_code error;
    // With the error argument, a missing path gives false instead of an exception.
    return std::filesystem::equivalent(target, link, error);
}

std::string ProgramPath(std::string native) {
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

}  // namespace tamrix::test
