// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/textlines.h"

#include <stdexcept>

#include "platform/platform.h"

namespace tamrix {

// Reads data files whole and cuts them into lines. LoadLines drives the work: ReadWholeFile
// gathers the bytes under a size limit, then SplitLines cuts them. When reading fails,
// TooLargeText looks the file up again, so that an oversized file gets its own message and any
// other failure the general one.
std::vector<std::string> SplitLines(std::string_view bytes) {
    // Everything after a NUL byte is not text.
    if (const auto nul = bytes.find('\0'); nul != std::string_view::npos) bytes = bytes.substr(0, nul);

    std::vector<std::string> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.emplace_back(bytes.substr(start, i - start));
            ++i;
            // Takes CR LF as one break, so "a\r\nb" gives two lines; "a\n\rb" gives three, the
            // middle one empty.
            if (c == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
    return lines;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t largest) {
    // Emptied first and filled only after the last read succeeds, so no failure leaves part of a
    // file in it.
    bytes.clear();
    // This lookup only refuses early. The count in the loop still enforces the limit when the
    // lookup finds nothing or the file yields more than its stated length.
    if (largest != std::numeric_limits<std::uint64_t>::max())
        if (const std::optional<FileInfo> info = CurrentPlatform().FileLookup(path); info && info->Length > largest)
            return false;
    auto file = CurrentPlatform().OpenRead(path);
    if (!file) return false;

    std::string content;
    // A bounded read (a disk image, a settings file) takes its whole room
    // at once: the pages it does not fill cost nothing, and what it read is
    // not copied again into an ever larger string.
    constexpr std::uint64_t kRoomAtOnce = 16 << 20;
    // The default limit does not enter this branch, so adding 1 cannot overflow.
    if (largest < kRoomAtOnce) content.reserve(static_cast<std::size_t>(largest) + 1);
    char chunk[64 * 1024];
    for (;;) {
        const std::int64_t got = file->Read(chunk, sizeof chunk);
        if (got < 0) {
            file->Close();
            return false;
        }
        if (got == 0) break;
        content.append(chunk, static_cast<std::size_t>(got));
        // Checked after appending, so content may pass the limit by up to one chunk before the
        // refusal; a file of exactly largest bytes is accepted.
        if (content.size() > largest) {
            file->Close();
            return false;
        }
    }
    file->Close();
    bytes = std::move(content);
    return true;
}

std::vector<std::string> LoadLines(const std::string& path) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, kLargestDataFile)) {
        // An empty text means that size was not the cause, or that the lookup failed.
        if (std::string tooLarge = TooLargeText(path, kLargestDataFile); !tooLarge.empty())
            throw std::runtime_error(tooLarge);
        throw std::runtime_error("Cannot open file \"" + CurrentPlatform().NativePath(path) + "\"");
    }
    return SplitLines(bytes);
}

std::string TooLargeText(const std::string& path, std::uint64_t largest) {
    Platform& platform = CurrentPlatform();
    const std::optional<FileInfo> info = platform.FileLookup(path);
    if (!info || info->Length <= largest) return "";
    return "The file \"" + platform.NativePath(path) + "\" holds " + std::to_string(info->Length) +
           " bytes, more than the " + std::to_string(largest) + " bytes it may hold.";
}

}  // namespace tamrix
