// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

namespace tamrix {
namespace {
Platform* installed = nullptr;
}

Platform& CurrentPlatform() { return installed ? *installed : SystemPlatform(); }

Platform* SetCurrentPlatform(Platform* platform) {
    Platform* previous = installed;
    installed = platform;
    return previous;
}

}  // namespace tamrix
