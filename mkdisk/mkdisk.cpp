// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkdisk.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "answers/answersfile.h"
#include "catalogue/netmods.h"
#include "config/configfile.h"
#include "config/pagechecks.h"
#include "console.h"
#include "drive.h"
#include "fromdisk.h"
#include "input.h"
#include "keeptemp.h"
#include "options.h"
#include "pipeline/buildpipeline.h"
#include "pipeline/buildtexts.h"
#include "pipeline/diskmade.h"
#include "pipeline/foreignfiles.h"
#include "platform/command.h"
#include "platform/platform.h"
#include "report.h"
#include "startup/installation.h"
#include "startup/installationname.h"
#include "startup/programinfo.h"
#include "startup/workingfolders.h"
#include "text/printable.h"

namespace tamrix::mkdisk {
namespace {

// What the command says can quote a file or a disk; nothing of them may steer the terminal.
void Say(std::FILE* err, const std::string& text) { std::fprintf(err, "tamrix-mkdisk: %s\n", Printable(text).c_str()); }

// The program keeps Windows-form paths inside; a native name that form
// cannot carry is refused.
std::optional<std::string> ProgramFolder(const std::string& native) {
    std::optional<std::string> path = ProgramFormOf(native);
    // The closing backslash lets callers append a file name directly, as in TempDir + kConfigFile.
    // The empty test comes first because back() must not be called on an empty string.
    if (path && (path->empty() || path->back() != '\\')) *path += '\\';
    return path;
}

// Tells how an interrupt ended the run and gives its exit status. A target
// file that this run created holds only part of a disk: it goes.
int Interrupted(std::FILE* err, bool driveATouched, const std::string& createdTarget) {
    const int number = InterruptNumber();
    if (!createdTarget.empty()) {
        std::error_code ignored;
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(createdTarget, ignored)))
            std::filesystem::remove(createdTarget, ignored);
    }
    Say(err, std::string("the build was interrupted (") + InterruptName(number) + "); " +
                 buildtext::StoppedDriveText(driveATouched) +
                 (driveATouched && !createdTarget.empty() ? ", and the image file this run created was removed" : "") +
                 ".");
    return kInterruptedBase + number;
}

// Hands back the exit status so that a caller can print the message and leave in one return
// statement.
int Usage(std::FILE* err, const std::string& message) {
    Say(err, message);
    std::fprintf(err, "Try 'tamrix-mkdisk --help'.\n");
    return kUsageOrAnswers;
}

// Reads the admin password into the answers, in place of a hash they hold.
TPasswordRead TakeAdminPassword(TAnswers& answers, std::FILE* err) {
    TTypedPassword typed;
    std::string refusal;
    const TPasswordRead read = ReadAdminPassword(typed, refusal);
    if (read == TPasswordRead::Missing) Say(err, "--admin-password-stdin: no password on standard input");
    if (read == TPasswordRead::Refused) Say(err, "--admin-password-stdin: " + refusal);
    if (read != TPasswordRead::Read) return read;
    const TPageCheck check = CheckAdminPassword(typed.Password, typed.Confirm);
    // The typed password takes the place of a hash the file may hold; the road hashes it.
    if (!check) answers.Config.AdminPassword = TAdminPassword::Typed(typed.Password);
    Wipe(typed.Password);
    Wipe(typed.Confirm);
    if (check) {
        Say(err, "--admin-password-stdin: " + check->Message);
        return TPasswordRead::Refused;
    }
    return TPasswordRead::Read;
}

// --data: the installation data to build from; false once it said why not.
bool TakeData(const TOptions& options, TStartup& startup, std::FILE* err) {
    if (!options.Data) return true;
    const std::optional<std::string> folder = ProgramFolder(*options.Data);
    // The folder is either handed on, giving a refusal or nothing, or its name could not be
    // converted and the refusal is made here. Without --data, startup keeps what StartUp put
    // there.
    const std::optional<std::string> refusal =
        folder ? UseInstallationData(CurrentPlatform(), startup, *folder)
               : std::optional<std::string>("--data: a folder name holding a backslash cannot be read");
    if (refusal) Say(err, *refusal);
    return !refusal;
}

}  // namespace

int RunMkdisk(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
    TOptions options;
    std::string message;
    if (!ParseOptions(args, options, message)) return Usage(err, message);
    if (options.Help) {
        std::fputs(HelpText().c_str(), out);
        return kBuilt;
    }
    if (options.Version) {
        std::fputs(AboutText("tamrix-mkdisk (Tamrix Disk Creator)", "").c_str(), out);
        return kBuilt;
    }
    if (options.ListDrives) return ListDrives(out, err, message) ? kBuilt : Usage(err, message);
    // From here on an interrupt stops the run where nothing is left behind.
    CatchInterrupts();
    std::string drive;
    if (!ChooseDriveA(options.Drive, drive, message)) return Usage(err, message);

    if (options.FromDisk) {
        TStartup startup;
        if (const auto refusal = StartUp(CurrentPlatform(), startup, false)) {
            Say(err, *refusal);
            return kBuildFailed;
        }
        if (!TakeData(options, startup, err)) return kUsageOrAnswers;
        return PrintDiskAnswers(*options.FromDisk, drive, *startup.Catalogue, out, err);
    }

    std::string reason;
    const std::optional<TAnswersFile> file = ReadAnswersFile(options.Answers, reason);
    if (!file) {
        Say(err, "cannot read " + options.Answers + ": " + reason);
        return kUsageOrAnswers;
    }
    TAnswers answers;
    TAnswersError error;
    if (!ParseAnswers(file->Text, answers, error, options.AdminPasswordStdin)) {
        Say(err, options.Answers + ": " + AnswersErrorText(error));
        return kUsageOrAnswers;
    }
    if (HoldsISPPassword(answers) && file->ReadableByOthers)
        Say(err, "warning: " + options.Answers + " holds an ISP password and can be read by group or others; " +
                     (file->OwnedByUser ? "chmod 600 " + ShellValue(options.Answers)
                                        : "it is not yours to change, so copy it to a file of your own first: "
                                          "install -m 600 " +
                                              ShellValue(options.Answers) + " router.ini"));

    Platform& platform = CurrentPlatform();
    // The run's own folder, removed with its files however the command ends;
    // --keep-temp names a folder that stays instead.
    TStartup startup;
    if (const auto refusal = StartUp(platform, startup, !options.KeepTemp)) {
        Say(err, *refusal);
        return kBuildFailed;
    }
    if (!TakeData(options, startup, err)) return kUsageOrAnswers;
    const std::string& appDir = startup.AppDir;
    const TModuleConf& catalogue = *startup.Catalogue;

    if (options.AdminPasswordStdin) {
        const TPasswordRead read = TakeAdminPassword(answers, err);
        if (read == TPasswordRead::Interrupted) return Interrupted(err, false, "");
        if (read != TPasswordRead::Read) return kUsageOrAnswers;
    }
    TCheckedAnswers checked;
    const bool checkedOut = CheckAnswers(answers, catalogue, checked, error);
    answers.Config.AdminPassword.Wipe();
    if (!checkedOut) {
        Say(err, options.Answers + ": " + AnswersErrorText(error));
        return kUsageOrAnswers;
    }

    std::string tempDir = startup.TempDir;
    if (options.KeepTemp) {
        const std::optional<TKeptFolder> kept = MakeKeptFolder(*options.KeepTemp, reason);
        if (!kept) {
            Say(err, reason);
            return kBuildFailed;
        }
        Say(err, "the temporary files are kept in " + kept->Native);
        tempDir = kept->Program;
    }

    TBuildInput input = BuildInputOf(checked, {appDir, tempDir, drive});
    input.DryRun = options.DryRun;

    // A disk with someone's files on it is not erased unasked.
    if (!options.DryRun && !options.Overwrite) {
        if (const std::vector<std::string> foreign = ForeignFilesOnDriveA(drive, appDir + kBaseImageFile);
            !foreign.empty()) {
            Say(err, ForeignFilesText(DriveADisk(drive).Name, foreign) +
                         " Give --overwrite to write over the disk, or choose another one.");
            return kBuildFailed;
        }
    }

    // A target that is not there yet is made by this run; an interrupted run takes it away again.
    const std::string newTarget = options.DryRun ? std::string() : NewImageTarget(drive);

    // Which data this disk is made from, before anything is written.
    const TInstallationKind kind = InstallationKindOf(appDir, TKindScan::UntilAStandIn);
    std::fprintf(out, "Installation data: %s.\n", Printable(InstallationDataText(platform, appDir, kind)).c_str());
    const std::optional<FileInfo> image = platform.FileLookup(appDir + kBaseImageFile);
    const bool progressLine = !options.Quiet && IsTerminal(out);
    TConsoleObserver observer(out, err, progressLine, image ? image->Length : 0);
    TBuildResult result;
    try {
        // --keep-temp's folder keeps its files; the run's own folder removes what the build made.
        TBuildPipeline pipeline(input, observer, startup.RunFolder ? &startup.RunFolder->TempFiles() : nullptr);
        result = pipeline.Run();
    } catch (const std::exception& failure) {
        Say(err, failure.what());
        return kBuildFailed;
    }
    if (result.Stopped) return Interrupted(err, result.DriveATouched, newTarget);
    if (options.DryRun && result.Succeeded) PrintDryRun(out, input, result);
    if (result.Succeeded) {
        if (!options.DryRun) {
            // How full the disk is, as measured; where it went and what to do with it; and
            // plainly what kind of disk it is when it is not one that boots into a working router.
            if (result.Space)
                std::fprintf(out, "%s\n",
                             buildtext::FloppySpaceText(result.Space->UsedKB, result.Space->TotalKB, false).c_str());
            const std::string note = DiskKindNote(kind);
            std::fprintf(out, "%s\n", DiskMadeText(DriveADisk(drive), input.Config.LocalIP, note.empty()).c_str());
            if (!note.empty()) std::fprintf(out, "%s\n", note.c_str());
        }
        return kBuilt;
    }
    return result.VerificationFailed() ? kVerifyFailed : kBuildFailed;
}

}  // namespace tamrix::mkdisk
