// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/posix/drivechoice.h"

#include "floppy/floppyio.h"
#include "platform/posix/posix_drivea.h"

namespace tamrix {
namespace {

// The probe runs against the candidate as drive A:, and the earlier choice
// comes back whatever happens.
class CandidateTarget {
public:
    explicit CandidateTarget(const std::string& path) : previous_(SetDriveATarget(path)) {}
    ~CandidateTarget() { SetDriveATarget(previous_); }
    CandidateTarget(const CandidateTarget&) = delete;
    CandidateTarget& operator=(const CandidateTarget&) = delete;

private:
    std::string previous_;
};

// What a refusal means for this target, in the user's words.
std::string Explanation(const std::string& path, std::uint32_t code) {
    switch (code) {
        case win::ERROR_ACCESS_DENIED:
            if (IsDeviceTarget(path))
                return "You may not write to " + path +
                       ": add your user to the 'floppy' or 'disk' group, or choose an image file.";
            return "You may not write to " + path + ": choose an image file in a folder of your own.";
        case win::ERROR_FILE_TOO_LARGE: return path + " is larger than a floppy disk.";
        case win::ERROR_SHARING_VIOLATION:
        case win::ERROR_LOCK_VIOLATION:
        case win::ERROR_BUSY: return path + " is mounted or in use by another program.";
        case win::ERROR_NOT_READY: return "There is no disk in " + path + ".";
        case win::ERROR_WRITE_PROTECT: return path + " is write-protected.";
        case win::ERROR_FILE_NOT_FOUND:
        case win::ERROR_PATH_NOT_FOUND: return path + " does not exist.";
        default: return {};
    }
}

std::string WithExplanation(const std::string& message, const std::string& path, std::uint32_t code) {
    const std::string explanation = Explanation(path, code);
    return explanation.empty() ? message : message + "\n\n" + explanation;
}

}  // namespace

std::string StartingDriveTarget(const DriveStart& start) {
    if (!start.Environment.empty()) return start.Environment;
    if (!start.Remembered.empty()) return start.Remembered;
    if (start.DefaultDeviceExists) return kDefaultFloppyDevice;
    return start.DocumentsFolder + "/" + kVirtualFloppyName;
}

std::string DriveTargetCaption(const std::string& path) {
    return IsDeviceTarget(path) ? "Drive A: " + path : "Drive A: image file " + path;
}

std::optional<std::string> DriveTargetRefusal(const std::string& path) {
    const CandidateTarget candidate(path);
    if (TargetMissing(path) && DriveATargetMayBeCreated(path)) {
        // The write creates the file; it needs a folder it may write in.
        const std::optional<std::uint32_t> code = NewTargetRefusal(path);
        if (!code) return std::nullopt;
        return WithExplanation(EDriveRefused::OpenRefused(*code).what(), path, *code);
    }
    try {
        ProbeDrive("A:");
    } catch (const EDriveRefused& refused) {
        return WithExplanation(refused.what(), path, refused.Code());
    }
    return std::nullopt;
}

}  // namespace tamrix
