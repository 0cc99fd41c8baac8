// SPDX-License-Identifier: GPL-3.0-or-later
// The words of a transfer under way, as both faces show them.
#include <gtest/gtest.h>

#include "pipeline/progresstext.h"

namespace tamrix {
namespace {

constexpr std::uint64_t kFloppy = 1474560;  // 1440 KB

TEST(TransferText, PercentSpeedAndTimeLeft) {
    struct Case {
        int percent;
        std::uint64_t bytes;
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        // Nothing to measure the pace by yet.
        {0, kFloppy, 3.0, "0 %"},
        {45, kFloppy, 0.0, "45 %"},
        {45, 0, 3.0, "45 %"},
        // 648 KB in 20 s at a real drive's pace; the rest takes as long again and a bit.
        {45, kFloppy, 20.0, "45 %, 32 KB/s, 0:25 left"},
        {10, kFloppy, 4.5, "10 %, 32 KB/s, 0:41 left"},
        {1, kFloppy, 1.0, "1 %, 14 KB/s, 1:39 left"},
        // An image file takes it at once: under a second left reads as a second.
        {50, kFloppy, 0.1, "50 %, 7200 KB/s, 0:01 left"},
        {100, kFloppy, 45.0, "100 %, 32 KB/s"},
        // Out-of-range positions are held to the bar's range.
        {130, kFloppy, 45.0, "100 %, 32 KB/s"},
        {-4, kFloppy, 45.0, "0 %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TransferText(c.percent, c.bytes, c.seconds), c.text) << c.percent << "% in " << c.seconds << " s";
}

}  // namespace
}  // namespace tamrix
