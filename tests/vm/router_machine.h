// SPDX-License-Identifier: GPL-3.0-or-later
// The router as a user runs it: an old PC (i386, 32 MB, no accelerator)
// that boots the floppy the program made, from drive A:, with its network
// cards on the test network and its serial console on a socket the test
// reads and types into.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "qemu_process.h"
#include "serial_line.h"

namespace tamrix::test {

class RouterMachine {
public:
    // Boots `disk` (a floppy image file, used in place) with the QEMU
    // options in `devices` (network cards, a modem line); its console log
    // goes to workDir. Throws std::runtime_error when QEMU does not start.
    RouterMachine(const std::string& disk, const std::vector<std::string>& devices, const SocketFolder& sockets,
                  const std::string& workDir);

    // The serial console (COM1, /dev/ttyS0 in the router).
    SerialLine& Console() { return *FConsole; }
    // Seconds since power-on.
    double Uptime() const;
    // The console log and QEMU's own output, to show on a failure.
    std::string Shown() const;

private:
    std::string FWorkDir;
    Clock::time_point FStarted;
    std::unique_ptr<QemuProcess> FQemu;
    std::unique_ptr<SerialLine> FConsole;
};

}  // namespace tamrix::test
