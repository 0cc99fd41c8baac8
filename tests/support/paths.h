// Where the tests find the assembled installation folder and the sources.
#pragma once
#include <string>

namespace tamrix::test {
// Native paths, ending in "/".
std::string AppDir();
std::string SourceDir();
std::string BinaryDir();
// A fresh, empty folder for one test process (native path, ending in "/").
std::string MakeScratchDir(const std::string& name);
}  // namespace tamrix::test
