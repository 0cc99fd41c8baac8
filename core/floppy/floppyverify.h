// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a file back from the floppy and compares it with the file it was
// copied from, so a disk that takes a copy but keeps it badly is found out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// A file copied onto the floppy: where it came from and where it went, as
// VerifyFloppyFile takes them.
struct TFloppyCopy {
    std::string Source;
    std::string FloppyPath;
};

struct TCopiesCheck {
    TFileCheck Check = TFileCheck::Same;  // of the first copy that is not the same, else Same
    std::size_t Copy = 0;                 // that copy's index
};

// Every copy read back and compared, in order, up to the first that is not
// the same. Where the platform can read the disk's whole volume, it is read
// once from the medium for them all and the files found in its FAT; else each
// file is read back through the platform as VerifyFloppyFile does.
TCopiesCheck VerifyFloppyFiles(const std::vector<TFloppyCopy>& copies);

}  // namespace tamrix
