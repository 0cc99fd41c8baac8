// SPDX-License-Identifier: GPL-3.0-or-later
// Where the tests find the assembled installation folder and the sources.
#pragma once
#include <string>

namespace tamrix::test {
// Native paths, ending in "/". The installation folder is the build's own
// unless TAMRIX_TEST_APP_DIR names an installed one.
std::string AppDir();
// The program's executable (native): the build's own, or the real path of
// the command TAMRIX_TEST_PROGRAM names (such as an installed link).
std::string ProgramFile();
std::string SourceDir();
std::string BinaryDir();
// A fresh, empty folder for one test process (native path, ending in "/").
std::string MakeScratchDir(const std::string& name);
}  // namespace tamrix::test
