// SPDX-License-Identifier: GPL-3.0-or-later
// The pace of a screen, for a display that could change faster than one
// shows: it shows the latest state once a frame and skips the rest.
#pragma once

#include <chrono>
#include <optional>

namespace tamrix {

class TFramePace {
public:
    explicit TFramePace(std::chrono::milliseconds frame = std::chrono::milliseconds(20)) : FFrame(frame) {}

    // True when a frame has passed since it last said so; the first time, too.
    bool Due() {
        const auto now = std::chrono::steady_clock::now();
        if (FShown && now - *FShown < FFrame) return false;
        FShown = now;
        return true;
    }

private:
    std::chrono::steady_clock::duration FFrame;
    std::optional<std::chrono::steady_clock::time_point> FShown;
};

}  // namespace tamrix
