// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/answerssave.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/command.h"
#include "platform/platform.h"
#include "text/savelist.h"
#include "text/textlines.h"

namespace tamrix {

// Reads an answers file into a string and writes one back, reporting failure as false with a
// message for the user. Both functions first turn the native path into the program's form,
// refusing a name that has none, and then work through the current Platform. Saving goes by way of
// a ".part" file beside the target: create, write, close, then rename over the target. The old
// file is therefore untouched until the new one is complete.
bool ReadAnswersFile(const std::string& nativePath, std::string& text, std::string& message) {
    text.clear();
    const std::optional<std::string> path = ProgramFormOf(nativePath);
    if (!path) {
        message = "Cannot read the settings \"" + nativePath + "\": the name holds a backslash.";
        return false;
    }
    Platform& platform = CurrentPlatform();
    // A failed lookup is not reported here: ReadWholeFile then fails too, and its error gives the
    // message.
    if (const std::optional<FileInfo> info = platform.FileLookup(*path); info && info->Length > kLargestAnswersFile) {
        message = "\"" + nativePath + "\" is too large for an answers file.";
        return false;
    }
    if (ReadWholeFile(*path, text, kLargestAnswersFile)) return true;
    message = OpenErrorText(*path, platform.GetLastError());
    return false;
}

bool SaveAnswersFile(const std::string& nativePath, const std::string& text, std::string& message) {
    Platform& platform = CurrentPlatform();
    const std::optional<std::string> path = ProgramFormOf(nativePath);
    if (!path) {
        message = "Cannot save the settings as \"" + nativePath + "\": the name holds a backslash.";
        return false;
    }
    const std::string& programPath = *path;

    const std::string partName = programPath + ".part";
    std::unique_ptr<PlatformFile> file = platform.CreateNew(partName);
    if (!file) {
        message = SaveErrorText(nativePath, platform.GetLastError());
        return false;
    }
    const std::int64_t written = text.empty() ? 0 : file->Write(text.data(), text.size());
    const bool complete = written == static_cast<std::int64_t>(text.size());
    const bool closed = file->Close();
    file.reset();
    std::error_code renamed;
    // Close comes before the rename because a delayed write error may only show there.
    if (complete && closed) std::filesystem::rename(platform.NativePath(partName), nativePath, renamed);
    if (!complete || !closed || renamed) {
        platform.DeleteFile(partName);
        // A short write is reported as a full disk; a failed close or rename as a write fault.
        message = SaveErrorText(nativePath, complete ? win::ERROR_WRITE_FAULT : win::ERROR_DISK_FULL);
        return false;
    }
    return true;
}

}  // namespace tamrix
