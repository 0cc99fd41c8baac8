// SPDX-License-Identifier: GPL-3.0-or-later
#include "console.h"

#include "platform/command.h"
#include "text/printable.h"

namespace tamrix::mkdisk {

// Shows a build's progress as text, either on one line redrawn in place or as one result line per
// stage. StageStarted resets the meter and opens the line for the two image stages, Progress
// redraws it, and StageEnded closes it with the outcome. FLineOpen and FLineWidth tell all of
// them, and Message, whether a line is unfinished and how much of it must be wiped.
TConsoleObserver::TConsoleObserver(std::FILE* out, std::FILE* err, bool progressLine, std::uint64_t imageBytes)
    : FOut(out), FErr(err), FProgressLine(progressLine), FImageBytes(imageBytes) {}

bool TConsoleObserver::StopRequested() { return InterruptNumber() != 0; }

bool TConsoleObserver::Streams(TBuildStage stage) const {
    return stage == TBuildStage::Image || stage == TBuildStage::VerifyImage;
}

void TConsoleObserver::ShowLine(const std::string& line, bool ends) {
    // The line is written over the one before it: blanks wipe what a longer
    // one left, and the cursor goes back to the end of this one.
    std::string shown = "\r" + line;
    // After a line of 30 characters, one of 24 is followed by six blanks and then written again to
    // place the cursor.
    if (line.size() < FLineWidth) shown += std::string(FLineWidth - line.size(), ' ') + "\r" + line;
    if (ends) shown += "\n";
    std::fputs(shown.c_str(), FOut);
    std::fflush(FOut);
    FLineWidth = ends ? 0 : line.size();
    FLineOpen = !ends;
}

void TConsoleObserver::StageStarted(TBuildStage stage) {
    FStage = stage;
    FMeter.Start(FImageBytes);
    FLastPercent = -1;
    if (FProgressLine && Streams(stage))
        ShowLine(std::string(StageName(stage)) + ": " + TransferText(0, FImageBytes, 0), false);
}

void TConsoleObserver::Progress(int percent) {
    // StageStarted sets the last percentage to -1, so a first report of 0 still gets through,
    // while repeats are dropped.
    if (!FProgressLine || !Streams(FStage) || percent == FLastPercent) return;
    FLastPercent = percent;
    ShowLine(std::string(StageName(FStage)) + ": " + FMeter.Text(percent), false);
}

void TConsoleObserver::StageEnded(TBuildStage stage, bool succeeded) {
    if (stage == TBuildStage::Finished) return;
    const std::string line = std::string(StageName(stage)) + ": " + (succeeded ? "ok" : "failed");
    if (FLineOpen) {
        ShowLine(line, true);
    } else {
        std::fprintf(FOut, "%s\n", line.c_str());
        std::fflush(FOut);
    }
}

void TConsoleObserver::Message(TBuildMessageKind kind, const std::string& text, const std::string& reason) {
    // An unfinished progress line is left in view and the message starts below it; with the width
    // at zero, the next progress line wipes nothing.
    if (FLineOpen) {
        std::fputc('\n', FOut);
        FLineOpen = false;
        FLineWidth = 0;
    }
    // Flushed before anything goes to FErr, so that both streams keep their order on a shared
    // terminal.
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
