// SPDX-License-Identifier: GPL-3.0-or-later
// One QEMU machine as a process of the test: started from a shell line and
// ended when the object goes, whatever way the test left (and by the kernel
// when the test process itself dies), so no machine outlives its test.
#pragma once

#include <sys/types.h>

#include <string>

namespace tamrix::test {

class QemuProcess {
public:
    // Runs `command` (a shell line that starts QEMU) with its output in
    // `outputFile`.
    QemuProcess(const std::string& command, const std::string& outputFile);
    ~QemuProcess();
    QemuProcess(const QemuProcess&) = delete;
    QemuProcess& operator=(const QemuProcess&) = delete;

    bool Running();
    // Waits for the machine to power off, for at most `seconds`; true when it did.
    bool Wait(double seconds);
    void Kill();

private:
    pid_t FPid = -1;
};

// A folder for the machines' sockets, removed with everything in it when
// the object goes (and, for a test that was killed, by the next one). A
// socket's name holds at most 107 bytes, less than a build folder may take,
// so it is short and under /tmp.
class SocketFolder {
public:
    SocketFolder();
    ~SocketFolder();
    SocketFolder(const SocketFolder&) = delete;
    SocketFolder& operator=(const SocketFolder&) = delete;
    // The path of the socket `name` in it.
    std::string operator/(const std::string& name) const { return FPath + "/" + name; }

private:
    std::string FPath;
};

// The QEMU options of one end of an Ethernet cable between two machines:
// a network card of `model` whose frames go, as datagrams, from the socket
// `local` to the socket `remote` (each end names the other's). No other
// network reaches a machine of these tests.
std::string CableEnd(const std::string& id, const std::string& model, const std::string& mac, const std::string& local,
                     const std::string& remote);

}  // namespace tamrix::test
