// Small file helpers the tests share; paths are native.
#pragma once

#include <string>

namespace tamrix::test {

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::string& path);
// Replaces the file with these bytes.
void WriteAll(const std::string& path, const std::string& bytes);
// A native path in the program's own form ("/" becomes "\").
std::string ProgramPath(std::string native);

}  // namespace tamrix::test
