// SPDX-License-Identifier: GPL-3.0-or-later
// What a user reads while the image goes onto the disk and is read back:
// how far it is, how fast it goes and how long it still takes. The window's
// disk page and tamrix-mkdisk's progress line show the same words.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace tamrix {

// "45 %, 38 KB/s, 0:20 left" for `percent` of `totalBytes` done in
// `elapsedSeconds`. The speed and the time left show once there is a part
// done to measure them by; at 100 % only the speed stays.
std::string TransferText(int percent, std::uint64_t totalBytes, double elapsedSeconds);

// The clock of one transfer.
class TTransferMeter {
public:
    // Starts the clock for a transfer of this many bytes.
    void Start(std::uint64_t totalBytes);
    std::string Text(int percent) const;

private:
    std::uint64_t FTotalBytes = 0;
    std::chrono::steady_clock::time_point FStarted{};
};

}  // namespace tamrix
