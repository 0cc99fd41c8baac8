// Which file or block device drive A: is.
#include <cstdlib>

#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

std::string& ChosenTarget() {
    static std::string chosen;
    return chosen;
}

const char* NamedInEnvironment() {
    const char* value = std::getenv("TAMRIX_DRIVE_A");
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

std::string DriveATarget() {
    if (!ChosenTarget().empty()) return ChosenTarget();
    const char* named = NamedInEnvironment();
    return named != nullptr ? named : "/dev/fd0";
}

std::string SetDriveATarget(const std::string& path) {
    std::string previous = ChosenTarget();
    ChosenTarget() = path;
    return previous;
}

bool DriveATargetMayBeCreated(const std::string& path) {
    const bool named = !ChosenTarget().empty() || std::getenv("TAMRIX_DRIVE_A") != nullptr;
    return named && path.rfind("/dev/", 0) != 0;
}

}  // namespace tamrix
