// SPDX-License-Identifier: GPL-3.0-or-later
// Temporary files that a build killed half-way leaves in the temporary
// folder: the uncompressed archive and the compressor's unfinished output.
#pragma once

#include <string>

namespace tamrix {

// True for a name the compressor gives its unfinished output of
// "modules.tgz": "modules.tgz.tmp" and eight digits or lower-case letters.
bool IsCompressorLeftover(const std::string& fileName);

// Deletes those files and "modules.tar" from tempDir (a program path ending
// in a backslash). Files of other names, folders and links to folders stay;
// a file that cannot be deleted is no error.
void RemoveStaleTempFiles(const std::string& tempDir);

}  // namespace tamrix
