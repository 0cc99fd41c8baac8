// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a scratch folder of their own, the program's
// path form, and a check that turns a broken property into a report the
// fuzzer keeps (an abort, with the offending input saved by libFuzzer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::fuzz {

// A fresh folder for this process (native path, ending in "/"), made on first
// use and removed when the process ends normally.
const std::string& ScratchDir();

// The program's form of a native path: "/" becomes "\".
std::string ProgramPath(std::string native);

// Replaces the file with these bytes; aborts when that fails, since the
// target could then test nothing.
void WriteFile(const std::string& nativePath, std::string_view bytes);

// Prints what broke and aborts.
[[noreturn]] void Fail(const char* property, const std::string& detail);

// A text shown byte for byte, with control and high bytes escaped.
std::string Shown(std::string_view text);

// What every configuration file must be: lines of KEY=VALUE, the key in
// capitals, digits and "_", no value breaking its line, no key twice,
// beginning with its fixed first line.
void CheckConfigLines(const std::vector<std::string>& lines);

}  // namespace tamrix::fuzz

#define FUZZ_CHECK(condition, detail)                                 \
    do {                                                              \
        if (!(condition)) ::tamrix::fuzz::Fail(#condition, (detail)); \
    } while (0)
