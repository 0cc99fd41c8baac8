// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/foreignfiles.h"

#include <memory>
#include <set>

#include "config/configreader.h"
#include "floppy/diskplaces.h"
#include "floppy/fatvolume.h"
#include "platform/platform.h"
#include "text/parse.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// How many names a message shows before "and N more".
constexpr std::size_t kNamesShown = 3;

struct TVolumeFile {
    std::string Key;    // "CONFIG\\TAMRIX.CFG": the short names, as the volume's folders are keyed
    std::string Shown;  // "a:\\CONFIG\\tamrix.cfg", with the long name where one is stored
};

std::vector<TVolumeFile> FilesOf(const TFatVolume& volume) {
    std::vector<TVolumeFile> files;
    for (const auto& [folder, entries] : volume.Folders) {
        const std::string prefix = folder.empty() ? "" : folder + "\\";
        for (const TFatEntry& entry : entries.Entries) {
            if (entry.Folder) continue;
            files.push_back({prefix + UpperCase(entry.ShortName),
                             "a:\\" + prefix + (entry.LongName.empty() ? entry.ShortName : entry.LongName)});
        }
    }
    return files;
}

bool MadeByThisProgram(const std::string& volume) {
    std::string config;
    if (ReadFatFile(volume, kFloppyConfig, config) != TFatLookup::Found) return false;
    TConfigAnswers answers;
    std::string problem;
    return ReadConfigLines(SplitLines(config), answers, problem);
}

}  // namespace

std::vector<std::string> ForeignFilesOnDriveA(const std::string& drive, const std::string& baseImage) {
    // What a build writes, and what the base image brings (a boot loader, a kernel). Read
    // before drive A: is held: a target that is the base image itself is refused by the build.
    std::set<std::string> ours;
    for (const std::string place : {kFloppyArchive, kFloppyConfig, kFloppyPackages})
        ours.insert(UpperCase(place.substr(3)));
    if (const std::optional<TFatVolume> base = ReadFatVolume(baseImage))
        for (const TVolumeFile& file : FilesOf(*base)) ours.insert(file.Key);

    Platform& platform = CurrentPlatform();
    DriveHoldRefusal refusal;
    std::string bytes;
    const std::unique_ptr<DriveHold> hold = platform.HoldDriveA(drive, refusal, DriveUse::Read);
    // The folders tell the files; on a floppy the whole disk would take half a minute more.
    if (!hold || platform.ReadDriveAFileSystem(bytes) != VolumeRead::Read) return {};
    const std::optional<TFatVolume> volume = ReadFatVolumeOf(bytes);
    if (!volume) return {};

    std::vector<std::string> foreign;
    for (const TVolumeFile& file : FilesOf(*volume))
        if (ours.count(file.Key) == 0) foreign.push_back(DiskFileShown(file.Shown));
    // Only a disk with files of others needs its configuration file read:
    // one this program made from other installation data is no one else's.
    if (foreign.empty() || (platform.ReadDriveAVolume(bytes) == VolumeRead::Read && MadeByThisProgram(bytes)))
        return {};
    return foreign;
}

std::string ForeignFilesText(const std::string& drive, const std::vector<std::string>& names) {
    return drive + " holds " + (names.size() == 1 ? "a file" : "files") +
           " that this program did not write: " + FewFilesText(names) + ". Writing the disk erases " +
           (names.size() == 1 ? "it." : "them.");
}

std::string FewFilesText(const std::vector<std::string>& names) {
    std::string text;
    const std::size_t shown = names.size() > kNamesShown + 1 ? kNamesShown : names.size();
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += i + 1 == shown && shown == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (shown < names.size()) text += " and " + std::to_string(names.size() - shown) + " more";
    return text;
}

}  // namespace tamrix
