// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/buildpipeline.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>

#include "archive/minitar.h"
#include "floppy/baseimage.h"
#include "floppy/floppyio.h"
#include "floppy/floppyverify.h"
#include "gzmain.h"
#include "pipeline/floppyspace.h"
#include "platform/fatimage.h"
#include "platform/platform.h"
#include "startup/staletemp.h"
#include "text/savelist.h"
#include "text/textlines.h"

namespace tamrix {

namespace {

// Raised between two chunks of the image when the watcher wants the run to
// stop; the writer ends as after any error, with the drive released.
class EBuildStopped : public std::runtime_error {
public:
    EBuildStopped() : std::runtime_error("the build was stopped") {}
};

// The image writer's view of the observer. The writer reads the disk back
// within the same call; its turn to reading is the verification's start.
class TObserverProgress final : public TDiskProgress {
public:
    TObserverProgress(TBuildObserver& observer, std::function<void()> verifyStarted)
        : FObserver(observer), FVerifyStarted(std::move(verifyStarted)) {}
    void SetPosition(int position) override { FObserver.Progress(position); }
    void ProcessMessages() override {
        FObserver.ProcessMessages();
        if (FObserver.StopRequested()) throw EBuildStopped();
    }
    void VerifyStarted() override { FVerifyStarted(); }

private:
    TBuildObserver& FObserver;
    std::function<void()> FVerifyStarted;
};

std::uint64_t FileSize(const std::string& path) {
    const std::optional<FileInfo> info = CurrentPlatform().FileLookup(path);
    return info ? info->Length : 0;
}

}  // namespace

const char* StageName(TBuildStage stage) {
    switch (stage) {
        case TBuildStage::ModuleList: return "module-list";
        case TBuildStage::Manifest: return "manifest";
        case TBuildStage::Archive: return "archive";
        case TBuildStage::Compress: return "compress";
        case TBuildStage::Config: return "config";
        case TBuildStage::Packages: return "packages";
        case TBuildStage::SpaceCheck: return "space-check";
        case TBuildStage::Image: return "image";
        case TBuildStage::VerifyImage: return "verify-image";
        case TBuildStage::CopyArchive: return "copy-archive";
        case TBuildStage::CopyConfig: return "copy-config";
        case TBuildStage::CopyPackages: return "copy-packages";
        case TBuildStage::VerifyFiles: return "verify-files";
        case TBuildStage::Finished: return "finished";
    }
    return "unknown";
}

TBuildPipeline::TBuildPipeline(TBuildInput input, TBuildObserver& observer, TTempFiles* made)
    : FInput(std::move(input)), FObserver(observer), FMade(made) {}

bool TBuildPipeline::RunStage(TBuildStage stage, bool (TBuildPipeline::*work)(), std::uint32_t pause) {
    // A stage not begun is the safest place to stop; Fail then tells the stop.
    if (FObserver.StopRequested()) return false;
    FObserver.StageStarted(stage);
    if (pause != 0) FObserver.Pause(pause);
    FDetail.clear();
    FReason.clear();
    // Whatever a stage raises ends in that stage's own message, never past the run.
    bool succeeded = false;
    try {
        succeeded = (this->*work)();
    } catch (const std::exception& error) {
        FDetail = error.what();
    } catch (...) {
        FDetail = "unknown error";
    }
    EndStage(stage, succeeded);
    return succeeded;
}

void TBuildPipeline::EndStage(TBuildStage stage, bool succeeded) {
    FLog.Stage(StageName(stage), succeeded ? "ok" : "failed", FDetail);
    FObserver.StageEnded(stage, succeeded);
}

TBuildResult TBuildPipeline::Fail(TBuildStage stage, const std::string& message) {
    // Drive A: is free again while the user reads what happened.
    FDrive.reset();
    // A failure that the stop caused is the stop, which the watcher tells in its own words.
    if (FObserver.StopRequested()) return Stopped(stage);
    // What the log says is better than nothing where the stage has no words for the user.
    const std::string reason = FReason.empty() ? FDetail : FReason;
    FObserver.Message(TBuildMessageKind::Warning, message, reason);
    TBuildResult result;
    result.Stage = stage;
    result.Message = message;
    result.Reason = reason;
    result.Space = FSpace;
    return result;
}

TBuildResult TBuildPipeline::Stopped(TBuildStage stage) {
    FDrive.reset();
    FLog.Stage(StageName(stage), "stopped", FDriveATouched ? "drive A: is incomplete" : "drive A: untouched");
    TBuildResult result;
    result.Stage = stage;
    result.Space = FSpace;
    result.Stopped = true;
    result.DriveATouched = FDriveATouched;
    return result;
}

TBuildResult TBuildPipeline::Succeed() {
    TBuildResult result;
    result.Succeeded = true;
    result.Stage = TBuildStage::Finished;
    result.Space = FSpace;
    FDrive.reset();
    if (FInput.DryRun) return result;
    FLog.Stage(StageName(TBuildStage::Finished), "ok", "");
    FObserver.StageStarted(TBuildStage::Finished);
    FObserver.Pause(500);
    FObserver.Message(TBuildMessageKind::Information, buildtext::kSucceeded, "");
    result.Message = buildtext::kSucceeded;
    FObserver.StageEnded(TBuildStage::Finished, true);
    return result;
}

TBuildResult TBuildPipeline::Run() {
    using S = TBuildStage;
    FObserver.Pause(250);
    RemoveStaleTempFiles(FInput.TempDir);

    // Everything the floppy receives is made in the temporary folder first,
    // so a failure there or a disk too small for it leaves the floppy alone.
    // Both lists are always attempted, so each flag tells its own file.
    const bool listed = RunStage(S::ModuleList, &TBuildPipeline::WriteModuleList);
    const std::string listDetail = FDetail;  // the failure told is the module list's, when it failed
    const bool manifested = RunStage(S::Manifest, &TBuildPipeline::WriteManifest);
    if (!listed) FDetail = listDetail;
    if (!listed || !manifested) return Fail(listed ? S::Manifest : S::ModuleList, buildtext::kTempFilesFailed);
    // A disk without its drivers cannot reach the network: a failed archive
    // ends the build instead of leaving an old or no archive on the floppy.
    if (!RunStage(S::Archive, &TBuildPipeline::PackArchive)) return Fail(S::Archive, buildtext::kArchiveFailed);
    if (!RunStage(S::Compress, &TBuildPipeline::CompressArchive)) return Fail(S::Compress, buildtext::kArchiveFailed);
    if (!RunStage(S::Config, &TBuildPipeline::WriteConfig)) return Fail(S::Config, buildtext::kTempFilesFailed);
    if (!RunStage(S::Packages, NeedPPP() ? &TBuildPipeline::WritePackages : &TBuildPipeline::NothingToDo))
        return Fail(S::Packages, buildtext::kTempFilesFailed);
    // Without a space figure the base image itself was refused, in the image stage's words.
    if (!RunStage(S::SpaceCheck, &TBuildPipeline::CheckSpace))
        return Fail(S::SpaceCheck, !FComposeMessage.empty() ? FComposeMessage
                                   : FSpace                 ? buildtext::NoSpaceText(FSpace->NeededKB, FSpace->FreeKB)
                                                            : buildtext::kImageFailed);
    if (FInput.DryRun) return Succeed();

    if (const std::optional<TBuildResult> failed = WriteAndVerifyImage()) return *failed;

    // The pauses pace the rows of a window that shows the run.
    if (!RunStage(S::CopyArchive, &TBuildPipeline::CopyArchive, 1000))
        return Fail(S::CopyArchive, buildtext::kArchiveCopyFailed);
    FObserver.Pause(1000);
    if (!RunStage(S::CopyConfig, &TBuildPipeline::CopyConfig, 1000))
        return Fail(S::CopyConfig, buildtext::kConfigCopyFailed);
    if (!RunStage(S::CopyPackages, NeedPPP() ? &TBuildPipeline::CopyPackages : &TBuildPipeline::NothingToDo))
        return Fail(S::CopyPackages, buildtext::kPackagesCopyFailed);
    if (!RunStage(S::VerifyFiles, &TBuildPipeline::VerifyFiles))
        return Fail(S::VerifyFiles, buildtext::FileDiffersText(FDifferentFile));
    return Succeed();
}

std::optional<TBuildResult> TBuildPipeline::WriteAndVerifyImage() {
    using S = TBuildStage;
    bool verifying = false;
    if (FObserver.StopRequested()) return Stopped(S::Image);
    FDriveATouched = true;
    TObserverProgress progress(FObserver, [this, &verifying] {
        FDetail.clear();
        EndStage(S::Image, true);
        FObserver.StageStarted(S::VerifyImage);
        verifying = true;
    });
    FObserver.StageStarted(S::Image);
    if (!HoldDrive()) {
        EndStage(S::Image, false);
        return Fail(S::Image, buildtext::kImageFailed);
    }

    TDiskWriteReport report;
    bool done = false;
    FDetail.clear();
    FReason.clear();
    // A writer that raises has written no usable disk either.
    try {
        done = WriteDiskImage(DiskImage(), FInput.Drive, progress, report);
    } catch (const std::exception& error) {
        FDetail = error.what();
    } catch (...) {
        FDetail = "unknown error";
    }
    if (FDetail.empty()) FDetail = report.Reason;
    FReason = report.UserReason;
    EndStage(verifying ? S::VerifyImage : S::Image, done);
    if (done) return std::nullopt;
    if (verifying && report.Written && report.DifferentSector)
        return Fail(S::VerifyImage, buildtext::SectorDiffersText(*report.DifferentSector));
    // Nothing that names a place: the disk did not take the image.
    return Fail(S::Image, buildtext::kImageFailed);
}

bool TBuildPipeline::HoldDrive() {
    FDetail.clear();
    DriveHoldRefusal refusal;
    FDrive = CurrentPlatform().HoldDriveA(FInput.Drive, refusal, DriveUse::Build);
    if (FDrive) return true;
    FReason = CurrentPlatform().LastErrorReason();
    // In the writer's own words, as when it is refused the drive itself.
    FDetail =
        (refusal.Opened ? EDriveRefused::LockRefused(refusal.Code) : EDriveRefused::OpenRefused(refusal.Code)).what();
    return false;
}

bool TBuildPipeline::WriteModuleList() {
    const std::vector<std::string> required = LoadLines(FInput.AppDir + kRequiredModulesFile);
    const std::vector<std::string> lines = ModuleListLines(required, FInput.Modules);
    return Save(kModuleListFile, lines);
}

bool TBuildPipeline::WriteManifest() {
    const std::vector<std::string> base = LoadLines(FInput.AppDir + kBaseManifestFile);
    return Save(kManifestFile, ManifestLines(base, FInput.Modules, FInput.TempDir));
}

bool TBuildPipeline::PackArchive() {
    bool packed = false;
    std::string refusal;
    {
        TTarFile tar(Temp(kTarFile));
        Made(kTarFile);
        const bool added = tar.AddManifest(FInput.AppDir, Temp(kManifestFile));
        // Data that never reached the file spoils the archive as much as a missing entry.
        const bool closed = tar.Close();
        packed = added && closed;
        if (!packed) refusal = tar.RefusalDetail();
    }
    // A cut-off archive reads as a valid, shorter one; leave none behind.
    if (!packed) {
        CurrentPlatform().DeleteFile(Temp(kTarFile));
        Deleted(kTarFile);
        FDetail = "the archive could not be finished: " + refusal;
    }
    return packed;
}

bool TBuildPipeline::CompressArchive() {
    Platform& platform = CurrentPlatform();
    const std::string source = platform.NativePath(Temp(kTarFile));
    const std::string target = platform.NativePath(Temp(kArchiveFile));
    const int status = gzmain(source.c_str(), target.c_str());
    FDetail = "gzmain status " + std::to_string(status);
    platform.DeleteFile(Temp(kTarFile));
    Deleted(kTarFile);
    if (status == 0) Made(kArchiveFile);
    return status == 0;
}

bool TBuildPipeline::WriteConfig() { return Save(kConfigFile, ConfigLines(FInput.Config)); }
bool TBuildPipeline::WritePackages() { return Save(kPackagesFile, FInput.Packages); }

bool TBuildPipeline::Save(const char* name, const std::vector<std::string>& lines) {
    std::uint32_t error = 0;
    if (SaveLines(Temp(name), lines, error)) {
        Made(name);
        return true;
    }
    FDetail = SaveErrorText(Temp(name), error);
    return false;
}

void TBuildPipeline::Made(const char* name) {
    if (FMade) FMade->Made(name);
}

void TBuildPipeline::Deleted(const char* name) {
    if (FMade) FMade->Deleted(name);
}

bool TBuildPipeline::NothingToDo() {
    FDetail = "not needed";
    return true;
}

bool TBuildPipeline::Confirm(const char* target) {
    Platform& platform = CurrentPlatform();
    if (platform.StillOnDriveA(target)) {
        FDetail = "on the disk with the image";
        return true;
    }
    FDetail = std::string(target) + " is not on the disk in drive A: (" + std::to_string(platform.GetLastError()) + ")";
    FReason = platform.LastErrorReason();
    return false;
}

std::vector<TFloppyCopy> TBuildPipeline::DiskFiles() const {
    std::vector<TFloppyCopy> files{{Temp(kArchiveFile), kFloppyArchive}, {Temp(kConfigFile), kFloppyConfig}};
    if (NeedPPP()) files.push_back({Temp(kPackagesFile), kFloppyPackages});
    return files;
}

bool TBuildPipeline::CheckSpace() {
    std::vector<TFloppyFile> files;
    for (const TFloppyCopy& file : DiskFiles()) files.push_back({file.FloppyPath, FileSize(file.Source)});
    // A base image that cannot make a floppy is refused here, before drive A: is touched.
    std::string refusal;
    std::optional<TBaseImage> base = ReadBaseImage(ImageFile(), refusal);
    if (!base) {
        FDetail = refusal;
        FReason = refusal + " Nothing was written to drive A:.";
        return false;
    }
    FSpace = MeasureFloppySpace(base->Volume, files);
    FDetail =
        "need " + std::to_string(FSpace->NeededBytes) + " bytes, " + std::to_string(FSpace->FreeBytes) + " bytes free";
    return FSpace->Fits && ComposeDisk(std::move(base->Bytes));
}

bool TBuildPipeline::ComposeDisk(std::string disk) {
    // The disk is made whole here, so that drive A: takes each sector once,
    // in one pass, and is read back once: the files go into the base image's
    // volume as copies onto the mounted floppy would put them.
    for (const TFloppyCopy& file : DiskFiles()) {
        std::string bytes;
        if (!ReadWholeFile(file.Source, bytes, kLargestImage)) {
            FComposeMessage = buildtext::kTempFilesFailed;
            FDetail = file.Source + " cannot be read back to go onto the disk";
            return false;
        }
        if (const std::uint32_t error = fatimage::WriteFatFile(disk, file.FloppyPath, bytes)) {
            FComposeMessage = buildtext::kImageFailed;
            FDetail = file.FloppyPath + " cannot go into the base image (" + std::to_string(error) + ")";
            FReason = "The base image \"" + CurrentPlatform().NativePath(ImageFile()) + "\" has no place for " +
                      file.FloppyPath +
                      (error == win::ERROR_PATH_NOT_FOUND ? ": the folder it belongs in is missing." : ".") +
                      " Nothing was written to drive A:.";
            return false;
        }
    }
    std::uint32_t error = 0;
    if (!SaveBytes(DiskImage(), disk, error)) {
        FComposeMessage = buildtext::kTempFilesFailed;
        FDetail = SaveErrorText(DiskImage(), error);
        return false;
    }
    Made(kDiskImageFile);
    FDetail += "; the disk is composed";
    return true;
}

bool TBuildPipeline::VerifyFiles() {
    const std::vector<TFloppyCopy> copies = DiskFiles();
    const TCopiesCheck found = VerifyFloppyFiles(copies);
    if (found.Check == TFileCheck::Same) return true;
    const std::string& floppyPath = copies[found.Copy].FloppyPath;
    FDifferentFile = floppyPath;
    FDetail = floppyPath + (found.Check == TFileCheck::Differs ? " differs" : " cannot be read back");
    // What the drive knows of why, such as another program's write to the disk.
    if (found.Check == TFileCheck::Unreadable) FReason = CurrentPlatform().LastErrorReason();
    return false;
}

// The files went onto the disk with the image; each copy stage makes sure
// the disk that took them is still the one in the drive.
bool TBuildPipeline::CopyArchive() { return Confirm(kFloppyArchive); }
bool TBuildPipeline::CopyConfig() { return Confirm(kFloppyConfig); }
bool TBuildPipeline::CopyPackages() { return Confirm(kFloppyPackages); }

}  // namespace tamrix
