// SPDX-License-Identifier: GPL-3.0-or-later
// What the program says about itself: its version, its licence and the
// libraries it is built on, in the same words in the window's About box and
// in tamrix-mkdisk --version.
#pragma once

#include <string>

namespace tamrix {

// "2.13.0", the version of this build.
const char* ProgramVersion();

// The licence's SPDX name.
inline constexpr char kProgramLicence[] = "GPL-3.0-or-later";

// The compression library behind the gzip library, as "libdeflate 1.14".
std::string CompressionLibrary();

// The lines of the About box and of --version: the program and its version,
// its copyright and licence, and the libraries with their versions (the
// window's toolkit, such as "Qt 6.4.2", where there is one).
std::string AboutText(const std::string& program, const std::string& toolkit);

}  // namespace tamrix
