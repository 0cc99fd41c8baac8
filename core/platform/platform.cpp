// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

namespace tamrix {
namespace {
Platform* installed = nullptr;
}

std::unique_ptr<DriveHold> Platform::HoldDriveA(DriveHoldRefusal& refusal) {
    refusal = DriveHoldRefusal{};
    return std::make_unique<DriveHold>();
}

Platform& CurrentPlatform() { return installed ? *installed : SystemPlatform(); }

Platform* SetCurrentPlatform(Platform* platform) {
    Platform* previous = installed;
    installed = platform;
    return previous;
}

}  // namespace tamrix
