// SPDX-License-Identifier: GPL-3.0-or-later
// The program folder both faces start from, as the executable's path gives it.
#include <gtest/gtest.h>

#include "startup/workingfolders.h"

namespace tamrix::test {
namespace {

TEST(ProgramFolder, IsTheFolderPartAndOneBackslashAlsoAtARoot) {
    const struct {
        const char* executable;
        const char* folder;
    } cases[] = {
        {"C:\\Program Files\\Tamrix\\tamrix.exe", "C:\\Program Files\\Tamrix\\"},
        {"\\usr\\lib\\tamrix-disk-creator\\tamrix-mkdisk", "\\usr\\lib\\tamrix-disk-creator\\"},
        {"C:\\tamrix.exe", "C:\\\\"},
        {"\\tamrix", "\\\\"},
        {"C:tamrix.exe", "C:\\"},
        {"tamrix", "\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgramFolderOf(c.executable), c.folder) << c.executable;
}

}  // namespace
}  // namespace tamrix::test
