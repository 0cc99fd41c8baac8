// SPDX-License-Identifier: GPL-3.0-or-later
// The answers of a disk this program made, read back from its files so the
// pages can show them and the disk can be changed and written again; or the
// sentence that says why the disk cannot be opened. The admin password comes
// back as its hash only.
#pragma once

#include <string>
#include <vector>

#include "answers/answersfile.h"
#include "floppy/diskfiles.h"

namespace tamrix {

struct TDiskAnswers {
    TAnswers Typed;                     // as an answers file would give them
    TCheckedAnswers Checked;            // as the pages leave them
    std::vector<std::string> Packages;  // the package list's names
};

// False with a sentence such as "It holds no a:\config\tamrix.cfg, so it was
// not made by this program." when the disk cannot be opened; `answers` is then
// left as it was.
bool AnswersOfDisk(const TDiskRead& disk, const TModuleConf& catalogue, TDiskAnswers& answers, std::string& message);

}  // namespace tamrix
