// SPDX-License-Identifier: GPL-3.0-or-later
#include "router_machine.h"

#include "files.h"
#include "vm_kernel.h"

namespace tamrix::test {

// Power-on is noted just before QEMU starts, and the 30 seconds for the console socket to open
// count from there. QEMU copies the console to the log file by itself, whether or not the test
// reads the socket.
RouterMachine::RouterMachine(const std::string& disk, const std::vector<std::string>& devices,
                             const SocketFolder& sockets, const std::string& workDir)
    : FWorkDir(workDir) {
    const std::string console = sockets / "router-console";
    // With -no-reboot a restart of the router ends QEMU instead of booting the floppy again.
    std::string command = "qemu-system-i386 -nodefaults -machine pc -accel tcg -m 32 -display none -no-reboot" +
                          std::string(" -drive if=floppy,index=0,format=raw,file=") + ShellQuote(disk) +
                          " -boot a -chardev socket,id=console,path=" + console +
                          ",server=on,wait=off,logfile=" + ShellQuote(workDir + "router-console.log") +
                          " -serial chardev:console";
    for (const std::string& device : devices) command += " " + device;
    FStarted = Clock::now();
    FQemu = std::make_unique<QemuProcess>(command, workDir + "router-qemu.out");
    FConsole = std::make_unique<SerialLine>(console, FStarted + std::chrono::seconds(30));
}

// Measured on the host's clock, so it includes QEMU's own start.
double RouterMachine::Uptime() const { return std::chrono::duration<double>(Clock::now() - FStarted).count(); }

// Shows the console as far as the test has read it; bytes still waiting in the socket are only in
// router-console.log.
std::string RouterMachine::Shown() const {
    return "== router console\n" + FConsole->Text() + "\n== QEMU\n" + ReadAll(FWorkDir + "router-qemu.out");
}

}  // namespace tamrix::test
