// SPDX-License-Identifier: GPL-3.0-or-later
#include "keeptemp.h"

#include <filesystem>
#include <system_error>

#include "platform/command.h"

namespace tamrix::mkdisk {
namespace {

// Enough tries for a folder that already holds many kept runs.
constexpr int kNamesTried = 1000;

}  // namespace

std::optional<TKeptFolder> MakeKeptFolder(const std::string& named, std::string& message) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(named, error);
    if (error) {
        message = "cannot make the folder for the temporary files: " + named + ": " + error.message();
        return std::nullopt;
    }
    std::string folder = absolute.string();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    std::string reason;
    TFolderMade made = MakeOwnFolder(folder, reason);
    // A folder that is there already keeps its files: the run gets one of its own inside it.
    const std::string parent = folder;
    for (int n = 1; made == TFolderMade::Existed && n <= kNamesTried; ++n) {
        folder = (std::filesystem::path(parent) / ("tamrix-kept-" + std::to_string(n))).string();
        made = MakeOwnFolder(folder, reason);
    }
    if (made != TFolderMade::Made) {
        message = "cannot make the folder for the temporary files: " + folder + ": " +
                  (made == TFolderMade::Existed ? std::string("every name tried is taken") : reason);
        return std::nullopt;
    }
    std::optional<std::string> program = ProgramFormOf(folder);
    if (!program) {
        message = named + ": a folder name holding a backslash cannot hold the temporary files";
        return std::nullopt;
    }
    return TKeptFolder{folder, *program + "\\"};
}

}  // namespace tamrix::mkdisk
