// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/savelist.h"

#include "platform/platform.h"

namespace tamrix {

namespace {

// The platform's own number when it set one, else what the failure implies.
std::uint32_t LastErrorOr(std::uint32_t fallback) {
    // Asked for right after the failing call, before another platform call can replace the number.
    // The fallback keeps a failure from carrying ERROR_SUCCESS, which SaveBytes takes to mean that
    // nothing went wrong.
    const std::uint32_t error = CurrentPlatform().GetLastError();
    return error != win::ERROR_SUCCESS ? error : fallback;
}

// The caller supplies the sentence for unlisted numbers, because reading and writing need
// different words there.
std::string Reason(std::uint32_t error, const char* otherwise) {
    switch (error) {
        case win::ERROR_FILE_NOT_FOUND: return "The system cannot find the file specified.";
        case win::ERROR_PATH_NOT_FOUND: return "The system cannot find the path specified.";
        case win::ERROR_ACCESS_DENIED: return "Access is denied.";
        case win::ERROR_WRITE_PROTECT: return "The media is write protected.";
        case win::ERROR_DISK_FULL: return "There is not enough space on the disk.";
        case win::ERROR_FILENAME_EXCED_RANGE: return "The filename or extension is too long.";
        case win::ERROR_CANT_RESOLVE_FILENAME: return "The name of the file cannot be resolved by the system.";
        case win::ERROR_SHARING_VIOLATION:
            return "The process cannot access the file because it is being used by another process.";
        case win::ERROR_CANT_ACCESS_FILE: return "It is not a regular file.";
        default: return otherwise;
    }
}

}  // namespace

// Joins everything in memory first, so the file is written with one call; an empty list gives an
// empty file.
bool SaveLines(const std::string& fileName, const std::vector<std::string>& lines, std::uint32_t& error) {
    std::string content;
    for (const auto& line : lines) {
        content += line;
        content += '\n';
    }
    return SaveBytes(fileName, content, error);
}

bool SaveBytes(const std::string& fileName, const std::string& content, std::uint32_t& error) {
    Platform& platform = CurrentPlatform();
    auto file = platform.CreateNew(fileName);
    if (!file) {
        error = LastErrorOr(win::ERROR_GEN_FAILURE);
        return false;
    }

    // From here error records the first failure: a bad write sets it, and the close result is
    // looked at only while it is still ERROR_SUCCESS.
    error = win::ERROR_SUCCESS;
    if (!content.empty()) {
        const std::int64_t written = file->Write(content.data(), content.size());
        if (written < 0) {
            error = LastErrorOr(win::ERROR_WRITE_FAULT);
        } else if (static_cast<std::uint64_t>(written) < content.size()) {
            // A short count is not a negative result, so the cause is set here and the platform is
            // not asked: 600 of 1000 bytes written is reported as a full disk.
            error = win::ERROR_DISK_FULL;
        }
    }
    // Closed after a failed write too. The result matters because a system may report delayed
    // write errors only at this point.
    const bool closed = file->Close();
    if (error == win::ERROR_SUCCESS && !closed) error = LastErrorOr(win::ERROR_WRITE_FAULT);
    // Lets go of the file object before the deletion below, since Windows can refuse to delete a
    // file that is still open.
    file.reset();

    if (error != win::ERROR_SUCCESS) {
        // A cut-off file reads as a shorter valid one; leave none behind.
        platform.DeleteFile(fileName);
        return false;
    }
    return true;
}

bool SaveLines(const std::string& fileName, const std::vector<std::string>& lines) {
    std::uint32_t error = 0;
    return SaveLines(fileName, lines, error);
}

// Error 5, for example, gives the quoted path, then "Access is denied. (5)". NativePath turns the
// program path into the form the user's system shows.
std::string OpenErrorText(const std::string& fileName, std::uint32_t error) {
    return "Cannot open file \"" + CurrentPlatform().NativePath(fileName) + "\". " +
           Reason(error, "The file could not be read.") + " (" + std::to_string(error) + ")";
}

std::string SaveErrorText(const std::string& fileName, std::uint32_t error) {
    return "Cannot create file \"" + CurrentPlatform().NativePath(fileName) + "\". " +
           Reason(error, "The file could not be written.") + " (" + std::to_string(error) + ")";
}

}  // namespace tamrix
