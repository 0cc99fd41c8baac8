// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include "platform/command.h"
#include "text/printable.h"

namespace tamrix::mkdisk {

TConsoleObserver::TConsoleObserver(std::FILE* out, std::FILE* err, bool progressLine, std::uint64_t imageBytes)
    : FOut(out), FErr(err), FProgressLine(progressLine), FImageBytes(imageBytes) {}

bool TConsoleObserver::StopRequested() { return InterruptNumber() != 0; }

bool TConsoleObserver::Streams(TBuildStage stage) const {
    return stage == TBuildStage::Image || stage == TBuildStage::VerifyImage;
}

void TConsoleObserver::StageStarted(TBuildStage stage) {
    FStage = stage;
    FMeter.Start(FImageBytes);
    FLastPercent = -1;
    if (FProgressLine && Streams(stage)) {
        std::fprintf(FOut, "%s: %s", StageName(stage), TransferText(0, FImageBytes, 0).c_str());
        std::fflush(FOut);
        FLineOpen = true;
    }
}

void TConsoleObserver::Progress(int percent) {
    if (!FProgressLine || !Streams(FStage) || percent == FLastPercent) return;
    FLastPercent = percent;
    // The blanks wipe what a longer earlier line left behind.
    std::fprintf(FOut, "\r%s: %s     ", StageName(FStage), FMeter.Text(percent).c_str());
    std::fflush(FOut);
    FLineOpen = true;
}

void TConsoleObserver::StageEnded(TBuildStage stage, bool succeeded) {
    if (stage == TBuildStage::Finished) return;
    if (FLineOpen) {
        std::fprintf(FOut, "\r%s: %s%-20s\n", StageName(stage), succeeded ? "ok" : "failed", "");
        FLineOpen = false;
    } else {
        std::fprintf(FOut, "%s: %s\n", StageName(stage), succeeded ? "ok" : "failed");
    }
    std::fflush(FOut);
}

void TConsoleObserver::Message(TBuildMessageKind kind, const std::string& text, const std::string& reason) {
    if (FLineOpen) {
        std::fputc('\n', FOut);
        FLineOpen = false;
    }
    std::fflush(FOut);
    if (kind == TBuildMessageKind::Information) {
        std::fprintf(FOut, "%s\n", Printable(text).c_str());
    } else {
        // A reason can quote a file or device name of someone else's making.
        std::fprintf(FErr, "tamrix-mkdisk: %s\n", Printable(text).c_str());
        if (!reason.empty()) std::fprintf(FErr, "tamrix-mkdisk: %s\n", Printable(reason).c_str());
    }
    std::fflush(FErr);
}

}  // namespace tamrix::mkdisk
