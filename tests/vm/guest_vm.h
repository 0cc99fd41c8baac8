// SPDX-License-Identifier: GPL-3.0-or-later
// A PC that writes floppies: the Debian kernel under QEMU with a BusyBox
// initramfs that also carries tamrix-mkdisk, its installation folder at the
// same path as here, the libraries they load and mtools. The guest runs the
// test's cases (shell scripts) one after the other on the drives the test
// gave it, and prints each case's exit status and output on the serial
// console. A case can ask the host to act on the machine while it runs (pull
// out a USB disk, change the floppy) through QEMU's monitor.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tamrix::test {

// QEMU's monitor, as a request handler on the host uses it.
class Monitor {
public:
    // Takes the monitor out of its greeting into command mode.
    explicit Monitor(int socket);
    // Runs a human monitor command ("device_del usb1") and returns what it
    // printed; throws std::runtime_error when the monitor refuses it.
    std::string Command(const std::string& command);

private:
    std::string ReadReply();
    void Send(const std::string& json);
    int FSocket;
    std::string FPending;
};

struct GuestCase {
    std::string Name;    // letters, digits, '-' and '_'
    std::string Script;  // run by BusyBox sh as root in /tmp, after the helpers of guest_lib.sh
};

struct GuestSetup {
    // The drives and devices of the machine (see the helpers below).
    std::vector<std::string> Devices;
    // How many USB disks the guest waits for before its first case.
    int UsbDisks = 0;
    // Files placed in the guest: its absolute path, and the bytes.
    std::map<std::string, std::string> Files;
    std::vector<GuestCase> Cases;
    // What the host does when a case says `ask NAME`; the case goes on
    // when the handler returns.
    std::map<std::string, std::function<void(Monitor&)>> Requests;
};

struct GuestCaseResult {
    bool Ran = false;
    int Status = -1;
    std::string Output;  // standard output and error together
};

// Bytes a case wrote to the guest's terminal (/dev/ttyS2), with the time they
// reached the host.
struct TerminalChunk {
    double Seconds = 0;  // since QEMU's start
    std::string Bytes;
};

struct GuestRun {
    bool Finished = false;  // every case ran and the machine powered off
    std::map<std::string, GuestCaseResult> Cases;
    std::vector<std::string> Asked;  // the requests, in the order they came
    std::vector<TerminalChunk> Terminal;
    std::string HostErrors;        // a request without a handler, or one that threw
    std::string Kernel;            // the kernel's log at the end
    std::string Console;           // the whole serial log, to show on a failure
    double Seconds = 0;            // from QEMU's start to its end
    double GuestReadySeconds = 0;  // the guest's uptime when its first case began

    const GuestCaseResult& operator[](const std::string& name) const;
    // Everything, for a failed expectation.
    std::string Shown() const;
};

// Boots the machine and runs its cases. workDir (native, ending in "/")
// receives the initramfs, the sockets and the logs. Throws
// std::runtime_error when the machine cannot be set up.
GuestRun RunGuest(const GuestSetup& setup, const std::string& workDir);

// Device options. Image paths must hold no comma. `drive` options are
// QEMU's (",readonly=on", ",throttling.bps-write=40960").
std::string FloppyDrive(const std::string& image, const std::string& drive = "");
std::string EmptyFloppyDrive();
// A USB floppy drive (removable medium) on the emulated xHCI controller; `id`
// names the device for device_del and its medium ("ID-medium") for change.
std::string UsbFloppy(const std::string& id, const std::string& image, const std::string& drive = "");
// QEMU's blkdebug layer under an image: every request that touches `sector`
// (of 512 bytes) fails with EIO, for the given I/O type ("read" or "write").
// Writes its configuration next to the image and returns the file= value.
std::string FailingSector(const std::string& image, long sector, const std::string& ioType);

}  // namespace tamrix::test
