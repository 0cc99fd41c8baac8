#include "files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tamrix::test {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string ProgramPath(std::string native) {
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

}  // namespace tamrix::test
