// SPDX-License-Identifier: GPL-3.0-or-later
// The boot disk build as one run of named stages that reports to an
// observer. The window and the command line are two observers of the same
// run: neither decides the order of the work or what a failure means.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "floppy/floppyverify.h"
#include "pipeline/buildinput.h"
#include "pipeline/buildlog.h"
#include "pipeline/buildtexts.h"
#include "platform/platform.h"
#include "startup/folderfiles.h"
#include "startup/tempfiles.h"

namespace tamrix {

// The stages, each named once. Not every run passes through all of them:
// the package stages do nothing on a disk without PPP, and a failure ends
// the run at its stage.
enum class TBuildStage {
    ModuleList,    // "modules" in the temporary folder
    Manifest,      // "TamrixModules.inf"
    Archive,       // "modules.tar" packed from the manifest
    Compress,      // "modules.tgz" from "modules.tar"
    Config,        // "tamrix.cfg"
    Packages,      // "packages", on a PPP disk only
    SpaceCheck,    // the files fit the base image's free space, and go into it as disk.img
    Image,         // that disk onto drive A:
    VerifyImage,   // the disk read back from drive A:
    CopyArchive,   // a:\modules.tgz still on the disk in the drive
    CopyConfig,    // a:\config\tamrix.cfg the same
    CopyPackages,  // a:\packages the same, on a PPP disk only
    VerifyFiles,   // the files found in the read-back, against those made
    Finished,      // the success report
};

// A short lower-case name for logs and the command's stage lines ("image", "verify-image", ...).
const char* StageName(TBuildStage stage);

enum class TBuildMessageKind { Warning, Information };

// Who watches a run. Every call comes from the thread that runs it.
class TBuildObserver {
public:
    virtual ~TBuildObserver() = default;
    virtual void StageStarted(TBuildStage stage) = 0;
    // `succeeded` is false when the stage failed; the run ends right after a
    // failed stage unless the failure does not matter to the disk.
    virtual void StageEnded(TBuildStage stage, bool succeeded) = 0;
    // The position of the image write or read-back, 0 to 100.
    virtual void Progress(int percent) = 0;
    // A pause that paces the display; a watcher without one may return at once.
    virtual void Pause(std::uint32_t milliseconds) = 0;
    // The run's one message: its failure, or the success. `reason` tells
    // why a failure happened, as far as the run knows, to be shown beside
    // the fixed text ("" when nothing is known beyond it).
    virtual void Message(TBuildMessageKind kind, const std::string& text, const std::string& reason) = 0;
    // Called often during the long stages, so that a window can repaint.
    virtual void ProcessMessages() {}
    // True once the watcher wants the run to stop (an interrupted command):
    // the run then ends at its next safe point, between stages or between
    // two chunks of the image, without a message of its own.
    virtual bool StopRequested() { return false; }
};

struct TBuildResult {
    bool Succeeded = false;
    // Finished after a success; otherwise the stage whose failure the
    // message tells (VerifyImage only when the read-back named a sector).
    TBuildStage Stage = TBuildStage::Finished;
    std::string Message;               // the text the observer was given; empty when none was
    std::string Reason;                // why it failed, as the observer was given it
    std::optional<TBuildSpace> Space;  // once the space check has run
    // The watcher asked the run to stop and it did, at Stage; DriveATouched
    // tells whether the image stage had begun, so that the floppy is incomplete.
    bool Stopped = false;
    bool DriveATouched = false;

    bool VerificationFailed() const {
        return !Succeeded && (Stage == TBuildStage::VerifyImage || Stage == TBuildStage::VerifyFiles);
    }
};

class TBuildPipeline {
public:
    // `made` is the record of the temporary folder's owner (its run folder),
    // in which the run notes every temporary file it makes and deletes; none
    // where the folder keeps its files.
    TBuildPipeline(TBuildInput input, TBuildObserver& observer, TTempFiles* made = nullptr);

    // Runs the stages once.
    TBuildResult Run();

    // The input as the run changed it: the module list fills an empty I/O
    // address or IRQ with "0x0" when both cards use one driver.
    const TBuildInput& Input() const { return FInput; }

private:
    bool RunStage(TBuildStage stage, bool (TBuildPipeline::*work)(), std::uint32_t pause = 0);
    void EndStage(TBuildStage stage, bool succeeded);
    // The image and its read-back; the failure when either failed.
    std::optional<TBuildResult> WriteAndVerifyImage();
    // Ends the run at a failed stage, with what that stage knows of why.
    // Takes drive A: for the image, the copy stages and every read-back.
    bool HoldDrive();
    TBuildResult Fail(TBuildStage stage, const std::string& message);
    TBuildResult Stopped(TBuildStage stage);
    TBuildResult Succeed();

    bool WriteModuleList();
    bool WriteManifest();
    bool PackArchive();
    bool CompressArchive();
    bool WriteConfig();
    bool WritePackages();
    bool CheckSpace();
    // Puts the files into `disk`, the base image, and saves it as the disk drive A: receives.
    bool ComposeDisk(std::string disk);
    bool CopyArchive();
    bool CopyConfig();
    bool CopyPackages();
    bool VerifyFiles();
    bool NothingToDo();
    bool Save(const char* name, const std::vector<std::string>& lines);
    void Made(const char* name);
    void Deleted(const char* name);
    // The files the disk receives, in the order they go into it.
    std::vector<TFloppyCopy> DiskFiles() const;
    bool Confirm(const char* target);

    std::string Temp(const char* name) const { return FInput.TempDir + name; }
    std::string ImageFile() const { return FInput.AppDir + kBaseImageFile; }
    std::string DiskImage() const { return Temp(kDiskImageFile); }
    bool NeedPPP() const { return NeedsPPP(FInput.Config.InetType); }

    TBuildInput FInput;
    TBuildObserver& FObserver;
    TTempFiles* FMade;
    std::optional<TBuildSpace> FSpace;
    TBuildLog FLog;
    std::string FDetail;         // what became of the running stage, for the log
    std::string FReason;         // why the running stage failed, in the user's words; "" for the log's
    std::string FDifferentFile;  // the floppy file that did not read back as written
    // The message of a space check that failed for another reason than the
    // space: the disk could not be composed from the base image and the files.
    std::string FComposeMessage;
    bool FDriveATouched = false;  // the image stage has begun
    // Drive A: from the image stage to the last read-back: no other program's
    // write lands in between, and the drive is checked once.
    std::unique_ptr<DriveHold> FDrive;
};

}  // namespace tamrix
