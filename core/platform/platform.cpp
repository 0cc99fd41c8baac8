// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

#include <cstdlib>
#include <ctime>
#include <iterator>

namespace tamrix {
namespace {
// Keeps the platform in use for the whole process and builds the short texts that messages and the
// log need. While this pointer is null, CurrentPlatform falls back to SystemPlatform; an installed
// platform must outlive its stay here.
Platform* installed = nullptr;
}

std::unique_ptr<DriveHold> Platform::HoldDriveA(const std::string& /*drive*/, DriveHoldRefusal& refusal,
                                                DriveUse /*use*/) {
    // Clears what an earlier refusal left, since this default hold always succeeds and claims
    // nothing.
    refusal = DriveHoldRefusal{};
    return std::make_unique<DriveHold>();
}

Platform& CurrentPlatform() { return installed ? *installed : SystemPlatform(); }

Platform* SetCurrentPlatform(Platform* platform) {
    Platform* previous = installed;
    installed = platform;
    return previous;
}

std::string BuildLogPath() {
    const char* path = std::getenv("TAMRIX_LOG");
    // A std::string must not be built from a null pointer, so an unset variable becomes empty
    // text.
    return path != nullptr ? path : "";
}

std::string Grouped(std::uint64_t number) {
    const std::string digits = std::to_string(number);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma precedes a digit when the digits left divide by three: 2000000 gets them at 1
        // and 4. Without at > 0, 737280 would start with one.
        if (at > 0 && (digits.size() - at) % 3 == 0) grouped += ',';
        grouped += digits[at];
    }
    return grouped;
}

std::string FloppySizesText() {
    std::string text;
    const std::size_t count = std::size(kFloppySizes);
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += i + 1 == count ? " or " : ", ";
        text += Grouped(kFloppySizes[i]);
    }
    return text;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
#if defined(_WIN32)
    // The Windows call takes the result first, the reverse of gmtime_r.
    gmtime_s(&parts, &now);
#else
    gmtime_r(&now, &parts);
#endif
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

}  // namespace tamrix
