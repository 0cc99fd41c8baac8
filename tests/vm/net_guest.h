// SPDX-License-Identifier: GPL-3.0-or-later
// A small PC on a test network: the Debian kernel under QEMU with a BusyBox
// initramfs, the host's own programs it needs (pppd, pppoe-server, chat, nc)
// and their libraries. It runs the shell scripts the host sends it, one at a
// time, on its second serial line, and answers with each one's exit status
// and output; so the host drives a LAN client or the Internet side step by
// step, and waits on what each says, never for a fixed time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qemu_process.h"
#include "serial_line.h"

namespace tamrix::test {

struct NetGuestSetup {
    std::string Name;                          // names its files in the work folder
    std::vector<std::string> Modules;          // of the Debian kernel, with what they need
    std::vector<std::string> Programs;         // host programs, at their own paths
    std::map<std::string, std::string> Files;  // guest path, and the bytes
    std::vector<std::string> Devices;          // QEMU options: the network cards, a modem line
};

struct GuestReply {
    int Status = -1;     // the script's exit status; -1 when no answer came
    std::string Output;  // its standard output and error together
};

class NetGuest {
public:
    // Builds the machine's initramfs in workDir (native, ending in "/") and
    // starts it, with its sockets in `sockets`. Throws std::runtime_error
    // when the machine cannot be set up.
    NetGuest(const NetGuestSetup& setup, const SocketFolder& sockets, const std::string& workDir);

    // Waits until the guest takes scripts; throws std::runtime_error with
    // its console when it does not within `seconds`.
    void WaitReady(double seconds);
    // Runs `script` with BusyBox sh as root; one that runs longer than
    // `seconds` is ended (status 124 or 137).
    GuestReply Run(const std::string& script, double seconds = 30);
    // The third serial line, free for a script to link a program to
    // (`nc HOST PORT </dev/ttyS2 >/dev/ttyS2`).
    SerialLine& Pipe() { return *FPipe; }
    // The guest's uptime when it was ready.
    double ReadySeconds() const { return FReadySeconds; }
    // The serial console and QEMU's own output, to show on a failure.
    std::string Console() const;

private:
    std::string FName;
    std::string FWorkDir;
    std::unique_ptr<QemuProcess> FQemu;
    std::unique_ptr<SerialLine> FControl;
    std::unique_ptr<SerialLine> FPipe;
    double FReadySeconds = 0;
    int FRuns = 0;
};

}  // namespace tamrix::test
