// SPDX-License-Identifier: GPL-3.0-or-later
// --keep-temp DIR: the folder a run keeps its temporary files in. A build
// writes and deletes files of fixed names there (modules, tamrix.cfg,
// modules.tgz, ...), so a folder that is there already, the user's own or
// the system's, never receives them itself: a new folder of the run's is
// made inside it. A relative name is taken from the folder the command was
// started in, as every other file name it takes.
#pragma once

#include <optional>
#include <string>

namespace tamrix::mkdisk {

struct TKeptFolder {
    std::string Native;   // the system's name, for the message that says where the files are
    std::string Program;  // the program's path form, ending in a backslash
};

// Makes the folder for `named`; nothing with `message` telling why not.
std::optional<TKeptFolder> MakeKeptFolder(const std::string& named, std::string& message);

}  // namespace tamrix::mkdisk
