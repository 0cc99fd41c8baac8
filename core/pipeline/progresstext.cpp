// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/progresstext.h"

#include <algorithm>
#include <cmath>

namespace tamrix {
namespace {

// Shorter than this, a transfer has not yet shown its pace.
constexpr double kShortestMeasure = 0.001;

// Rounds up, so a fraction of a second still shows as "0:01". Minutes are not carried into hours:
// 3600 seconds give "60:00".
std::string Duration(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(seconds));
    const long long minutes = whole / 60, rest = whole % 60;
    return std::to_string(minutes) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

}  // namespace

// Assumes the pace so far holds: 45 % of 1474560 bytes in 18 seconds is 648 KB, so 36 KB/s, and 18
// * 55 / 45 leaves "0:22".
std::string TransferText(int percent, std::uint64_t totalBytes, double elapsedSeconds) {
    percent = std::clamp(percent, 0, 100);
    std::string text = std::to_string(percent) + " %";
    // Also keeps zero out of the divisions below.
    if (percent == 0 || totalBytes == 0 || elapsedSeconds < kShortestMeasure) return text;
    const double doneKB = static_cast<double>(totalBytes) * percent / 100.0 / 1024.0;
    text += ", " + std::to_string(std::llround(doneKB / elapsedSeconds)) + " KB/s";
    if (percent < 100) text += ", " + Duration(elapsedSeconds * (100 - percent) / percent) + " left";
    return text;
}

// Call before Text; until then the total is 0 and Text gives the percentage alone. The steady
// clock ignores changes to the system time.
void TTransferMeter::Start(std::uint64_t totalBytes) {
    FTotalBytes = totalBytes;
    FStarted = std::chrono::steady_clock::now();
}

std::string TTransferMeter::Text(int percent) const {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStarted).count();
    return TransferText(percent, FTotalBytes, elapsed);
}

}  // namespace tamrix
