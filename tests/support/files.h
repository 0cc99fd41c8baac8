// SPDX-License-Identifier: GPL-3.0-or-later
// Small file helpers the tests share; paths are native.
#pragma once

#include <filesystem>
#include <string>

namespace tamrix::test {

// The whole file; empty when it cannot be read.
std::string ReadAll(const std::string& path);
// Replaces the file with these bytes.
void WriteAll(const std::string& path, const std::string& bytes);
// The permissions of a file the program creates: 0600 on POSIX. Windows
// keeps no such modes; a file without the read-only attribute reads as 0666.
#if defined(_WIN32)
inline constexpr std::filesystem::perms kPrivateFilePerms = std::filesystem::perms(0666);
#else
inline constexpr std::filesystem::perms kPrivateFilePerms = std::filesystem::perms(0600);
#endif

// Plants a link at `link` to the file `target`, as someone who wants the
// program to write through it would: a symbolic link where every user may
// make one (POSIX), a hard link on Windows (MinGW's library makes no
// symbolic links, and Windows lets few users make them).
void PlantLink(const std::string& target, const std::string& link);
// Whether `link` still leads to the same file as `target`.
bool StillLinked(const std::string& target, const std::string& link);
// A native path in the program's own form ("/" becomes "\").
std::string ProgramPath(std::string native);

}  // namespace tamrix::test
