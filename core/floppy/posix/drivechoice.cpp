// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/posix/drivechoice.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "floppy/floppyio.h"
#include "platform/posix/posix_drivea.h"
#include "platform/posix/posix_medium.h"

namespace tamrix {
namespace {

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
    // The check runs folder by folder and stops at the first that passes. The environment, the
    // remembered choice and the default device are returned above without being checked.
    for (const std::string& folder : start.Folders)
        if (taken(folder + "/" + kVirtualFloppyName)) return folder + "/" + kVirtualFloppyName;
    return start.Folders.front() + "/" + kVirtualFloppyName;
}

std::vector<std::string> VirtualFloppyFolders() {
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home && *home ? home : "/";
    std::string documents = homeFolder + "/Documents";
    // The desktop's own name for it: XDG_DOCUMENTS_DIR="$HOME/Dokumente" in user-dirs.dirs.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string dirsFile = config && *config ? std::string(config) : homeFolder + "/.config";
    dirsFile += "/user-dirs.dirs";
    std::ifstream dirs(dirsFile);
    // A file that cannot be opened yields no lines, so the default folder stands. When several
    // lines match, the last usable one wins.
    for (std::string line; std::getline(dirs, line);) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // The key itself ends in a quote, so a line holding just its 19 characters would pass the
        // test for a closing quote; the length test rejects it before the subtraction below can
        // wrap around.
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // With HOME set to /home/u, the value $HOME/Dokumente becomes /home/u/Dokumente: the 5
        // characters of $HOME are replaced and the rest stays.
        if (value.rfind("$HOME", 0) == 0) value.replace(0, 5, homeFolder);
        // A relative or empty value is ignored and the folder found so far is kept.
        if (!value.empty() && value[0] == '/') documents = value;
    }
    while (documents.size() > 1 && documents.back() == '/') documents.pop_back();
    return {documents, homeFolder};
}

std::string DefaultDriveATarget(const std::string& imageFile) {
    DriveStart start;
    start.DefaultDeviceExists = !TargetMissing(kDefaultFloppyDevice);
    start.Folders = VirtualFloppyFolders();
    // Environment and Remembered are left empty, so the choice begins at the default device. No
    // refusal means the target is taken, hence the negation.
    return StartingDriveTarget(start,
                               [&imageFile](const std::string& path) { return !DriveTargetRefusal(path, imageFile); });
}

std::vector<TFloppyDrive> ListFloppyDrives(const std::string& root) {
    if (root != "/") return FindFloppyDrives(root);
    return FindFloppyDrives(root, posix::MediumSize);
}

TWrittenDisk WrittenDiskOf(const std::string& drive) {
    const std::string target = DriveATargetOf(drive);
    if (IsDeviceTarget(target)) return {target, TDiskTargetKind::FloppyDrive};
    std::error_code failed;
    const std::filesystem::path whole = std::filesystem::absolute(target, failed);
    return {failed ? target : whole.string(), TDiskTargetKind::ImageFile};
}

std::string DriveTargetCaption(const std::string& path) {
    return IsDeviceTarget(path) ? "Drive A: " + path : "Drive A: image file " + path;
}

std::optional<std::string> DriveTargetRefusal(const std::string& path, const std::string& imageFile) {
    if (TargetMissing(path) && DriveATargetMayBeCreated(path)) {
        // The write creates the file; it needs a folder it may write in.
        const std::optional<DriveARefusal> refusal = NewTargetRefusal(path);
        if (!refusal) return std::nullopt;
        return WithReason(EDriveRefused::OpenRefused(refusal->Code).what(), refusal->Reason);
    }
    try {
        // The candidate is probed as the value it is; drive A: stays as it was chosen.
        ProbeDrive(path, imageFile);
    } catch (const EDriveRefused& refused) {
        return WithReason(refused.what(), refused.Reason());
    }
    return std::nullopt;
}

}  // namespace tamrix
