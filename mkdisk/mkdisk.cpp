// SPDX-License-Identifier: GPL-3.0-or-later
#include "mkdisk.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "answers/answersfile.h"
#include "catalogue/netmods.h"
#include "config/pagechecks.h"
#include "console.h"
#include "drive.h"
#include "hash/md5crypt.h"
#include "input.h"
#include "options.h"
#include "pipeline/buildpipeline.h"
#include "pipeline/programinfo.h"
#include "pipeline/workingfolders.h"
#include "platform/command.h"
#include "platform/platform.h"
#include "report.h"

namespace tamrix::mkdisk {
namespace {

void Say(std::FILE* err, const std::string& text) { std::fprintf(err, "tamrix-mkdisk: %s\n", text.c_str()); }

// The program keeps Windows-form paths inside; a native name that form
// cannot carry is refused.
std::optional<std::string> ProgramFolder(const std::string& native) {
    std::optional<std::string> path = ProgramFormOf(native);
    if (path && (path->empty() || path->back() != '\\')) *path += '\\';
    return path;
}

// The folder of the run's temporary files: the one asked for, else a fresh
// private one inside TEMP that goes when the run ends, so a window building
// at the same time keeps its own files.
class TTempFolder {
public:
    ~TTempFolder() {
        if (!FRemove) return;
        std::error_code ignored;
        std::filesystem::remove_all(FNative, ignored);
    }

    bool Make(const std::optional<std::string>& keep, const std::string& temp, std::string& reason) {
        if (keep) {
            if (!MakeOwnFolder(*keep, reason)) {
                reason = *keep + ": " + reason;
                return false;
            }
            FNative = *keep;
            return true;
        }
        const std::optional<std::string> made = MakeFreshFolder(temp, "tamrix-mkdisk", reason);
        if (!made) {
            reason = temp + ": " + reason;
            return false;
        }
        FNative = *made;
        FRemove = true;
        return true;
    }
    const std::string& Native() const { return FNative; }

private:
    std::string FNative;
    bool FRemove = false;
};

int Usage(std::FILE* err, const std::string& message) {
    Say(err, message);
    std::fprintf(err, "Try 'tamrix-mkdisk --help'.\n");
    return kUsageOrAnswers;
}

// Reads the admin password and keeps only its hash.
bool TakeAdminPassword(TAnswers& answers, std::FILE* err) {
    std::optional<TTypedPassword> typed = ReadAdminPassword();
    if (!typed) {
        Say(err, "--admin-password-stdin: no password on standard input");
        return false;
    }
    const TPageCheck refusal = CheckAdminPassword(typed->Password, typed->Confirm);
    if (!refusal) answers.Config.AdminAuth = MD5Crypt(typed->Password);
    Wipe(typed->Password);
    Wipe(typed->Confirm);
    if (refusal) Say(err, "--admin-password-stdin: " + refusal->Message);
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
    if (!ChooseDriveA(options.Drive, message)) return Usage(err, message);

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
        Say(err, "warning: " + options.Answers +
                     " holds an ISP password and can be read by group or others; "
                     "chmod 600 " +
                     options.Answers);

    Platform& platform = CurrentPlatform();
    TStartup startup;
    if (const auto refusal = StartUp(platform, startup)) {
        Say(err, *refusal);
        return kBuildFailed;
    }
    const std::string& appDir = startup.AppDir;
    const TModuleConf& catalogue = *startup.Catalogue;

    if (options.AdminPasswordStdin && !TakeAdminPassword(answers, err)) return kUsageOrAnswers;
    TCheckedAnswers checked;
    if (!CheckAnswers(answers, catalogue, checked, error)) {
        Say(err, options.Answers + ": " + AnswersErrorText(error));
        return kUsageOrAnswers;
    }

    TTempFolder folder;
    const std::string temp = platform.NativePath(startup.TempDir.substr(0, startup.TempDir.size() - 1));
    if (!folder.Make(options.KeepTemp, temp, reason)) {
        Say(err, "cannot make the folder for the temporary files: " + reason);
        return kBuildFailed;
    }
    const std::optional<std::string> tempDir = ProgramFolder(folder.Native());
    if (!tempDir) {
        Say(err, folder.Native() + ": a folder name holding a backslash cannot hold the temporary files");
        return kBuildFailed;
    }

    TBuildInput input;
    input.Config = checked.Config;
    input.Modules = checked.Modules;
    input.Card1Index = checked.Card1Index;
    input.Card2Index = checked.Card2Index;
    input.AppDir = appDir;
    input.TempDir = *tempDir;
    input.DryRun = options.DryRun;

    const std::optional<FileInfo> image = platform.FileLookup(appDir + kBaseImageFile);
    const bool progressLine = !options.Quiet && IsTerminal(out);
    TConsoleObserver observer(out, err, progressLine, image ? image->Length : 0);
    TBuildResult result;
    try {
        TBuildPipeline pipeline(input, observer);
        result = pipeline.Run();
    } catch (const std::exception& failure) {
        Say(err, failure.what());
        return kBuildFailed;
    }
    if (options.DryRun && result.Succeeded) PrintDryRun(out, input, result);
    if (result.Succeeded) return kBuilt;
    return result.VerificationFailed() ? kVerifyFailed : kBuildFailed;
}

}  // namespace tamrix::mkdisk
