// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/posix/drivechoice.h"

#include "floppy/floppyio.h"
#include "platform/posix/posix_drivea.h"
#include "platform/posix/posix_medium.h"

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

// The writer's own message, then what it means here.
std::string WithReason(const std::string& message, const std::string& reason) {
    return reason.empty() ? message : message + "\n\n" + reason;
}

}  // namespace

std::string StartingDriveTarget(const DriveStart& start, const DriveTargetCheck& taken) {
    if (!start.Environment.empty()) return start.Environment;
    if (!start.Remembered.empty()) return start.Remembered;
    if (start.DefaultDeviceExists) return kDefaultFloppyDevice;
    if (start.Folders.empty()) return kVirtualFloppyName;
    for (const std::string& folder : start.Folders)
        if (taken(folder + "/" + kVirtualFloppyName)) return folder + "/" + kVirtualFloppyName;
    return start.Folders.front() + "/" + kVirtualFloppyName;
}

std::vector<TFloppyDrive> ListFloppyDrives(const std::string& root) {
    if (root != "/") return FindFloppyDrives(root);
    return FindFloppyDrives(root, posix::MediumSize);
}

std::string DriveTargetCaption(const std::string& path) {
    return IsDeviceTarget(path) ? "Drive A: " + path : "Drive A: image file " + path;
}

std::optional<std::string> DriveTargetRefusal(const std::string& path, const std::string& imageFile) {
    const CandidateTarget candidate(path);
    if (TargetMissing(path) && DriveATargetMayBeCreated(path)) {
        // The write creates the file; it needs a folder it may write in.
        const std::optional<DriveARefusal> refusal = NewTargetRefusal(path);
        if (!refusal) return std::nullopt;
        return WithReason(EDriveRefused::OpenRefused(refusal->Code).what(), refusal->Reason);
    }
    try {
        ProbeDrive("A:", imageFile);
    } catch (const EDriveRefused& refused) {
        return WithReason(refused.what(), refused.Reason());
    }
    return std::nullopt;
}

}  // namespace tamrix
