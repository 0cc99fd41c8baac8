// SPDX-License-Identifier: GPL-3.0-or-later
// What tamrix-mkdisk shows while a build runs: on a terminal a progress line
// (percent, KB/s and the time left, as the window shows them) for the image
// write and its read-back, otherwise one line per stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pipeline/buildpipeline.h"
#include "pipeline/progresstext.h"

namespace tamrix::mkdisk {

class TConsoleObserver final : public TBuildObserver {
public:
    // imageBytes: the size of the base image, for the transfer rate.
    TConsoleObserver(std::FILE* out, std::FILE* err, bool progressLine, std::uint64_t imageBytes);

    void StageStarted(TBuildStage stage) override;
    void StageEnded(TBuildStage stage, bool succeeded) override;
    void Progress(int percent) override;
    // The command has no window to pace.
    void Pause(std::uint32_t) override {}
    // A failure's reason follows its sentence on a line of its own.
    void Message(TBuildMessageKind kind, const std::string& text, const std::string& reason) override;
    // Once an interrupt came, the run stops at its next safe point.
    bool StopRequested() override;

private:
    bool Streams(TBuildStage stage) const;
    // Writes `line` over the progress line; `ends` closes it.
    void ShowLine(const std::string& line, bool ends);

    std::FILE* FOut;
    std::FILE* FErr;
    bool FProgressLine;
    std::uint64_t FImageBytes;
    TBuildStage FStage = TBuildStage::Finished;
    TTransferMeter FMeter;
    bool FLineOpen = false;
    std::size_t FLineWidth = 0;  // the length of the open line

    int FLastPercent = -1;
};

}  // namespace tamrix::mkdisk
