// SPDX-License-Identifier: GPL-3.0-or-later
// A file descriptor that closes itself, for the opens that must not leak one
// on any of their early returns.
#pragma once

#include <unistd.h>

namespace tamrix::posix {

struct Descriptor {
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;  // negative when the open failed
};

}  // namespace tamrix::posix
