// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a file back from the floppy and compares it with the file it was
// copied from, so a disk that takes a copy but keeps it badly is found out.
#pragma once

#include <string>

namespace tamrix {

enum class TFileCheck {
    Same,       // byte for byte what was written
    Differs,    // readable, but other bytes or another length
    Unreadable  // the floppy's file (or the source) cannot be read
};

// `source` is a program path (say, the temporary folder's "modules.tgz"),
// `floppyPath` the copy on the floppy ("a:\modules.tgz"); both are read
// through the platform.
TFileCheck VerifyFloppyFile(const std::string& source, const std::string& floppyPath);

}  // namespace tamrix
