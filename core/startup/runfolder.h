// SPDX-License-Identifier: GPL-3.0-or-later
// The run's own folder for its temporary files, inside TEMP: made fresh for
// each run of the window or of tamrix-mkdisk, entered by this user only, and
// removed with the files the program made in it. A shared TEMP then holds
// nothing of one user that another user could delete, read or block, and a
// run never touches files it did not make.
#pragma once

#include <memory>
#include <string>

#include "platform/platform.h"
#include "startup/tempfiles.h"

namespace tamrix {

class TRunFolder {
public:
    // Makes one inside tempDir (a program path ending in a backslash);
    // nothing on failure, with the platform's last error telling why.
    static std::unique_ptr<TRunFolder> Make(Platform& platform, const std::string& tempDir);
    ~TRunFolder();
    TRunFolder(const TRunFolder&) = delete;
    TRunFolder& operator=(const TRunFolder&) = delete;

    // The folder, a program path ending in a backslash.
    const std::string& Path() const { return FPath; }
    // What the builds of this run made in it and left there.
    TTempFiles& TempFiles() { return FTempFiles; }
    const TTempFiles& TempFiles() const { return FTempFiles; }
    // Deletes the files the builds made, leaving the folder for the next one.
    void RemoveTempFiles();
    // Deletes the program's own files in it, then the folder; once, through
    // the platform in use then.
    void Remove();

private:
    explicit TRunFolder(std::string path) : FPath(std::move(path)) {}
    std::string FPath;
    TTempFiles FTempFiles;
    bool FRemoved = false;
};

// Removes what killed runs of this user left in tempDir: their run folders
// with the program's own files in them. Nothing else in TEMP is touched.
void RemoveDeadRunFolders(Platform& platform, const std::string& tempDir);

}  // namespace tamrix
