// SPDX-License-Identifier: GPL-3.0-or-later
#include "qemu_process.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace tamrix::test {

QemuProcess::QemuProcess(const std::string& command, const std::string& outputFile) {
    // With exec the shell becomes QEMU, so FPid is the machine itself and Kill() does not end just
    // a shell around it.
    const std::string line = "exec " + command;
    const pid_t parent = ::getpid();
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("cannot start QEMU");
    if (FPid == 0) {
        // The machine goes with the test, even when the test is killed.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died between fork and prctl, and then no death signal would ever
        // come; a changed parent shows it.
        if (::getppid() != parent) ::_exit(127);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

QemuProcess::~QemuProcess() { Kill(); }

// Also reaps a machine that has ended. FPid is then cleared, so a later Kill() cannot hit another
// process that was given the same number.
bool QemuProcess::Running() {
    if (FPid < 0) return false;
    int status = 0;
    if (::waitpid(FPid, &status, WNOHANG) == 0) return true;
    FPid = -1;
    return false;
}

// Looks every 50 ms. At the deadline the machine is left running; ending it is up to Kill() or the
// destructor.
bool QemuProcess::Wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Running()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void QemuProcess::Kill() {
    if (!Running()) return;
    ::kill(FPid, SIGKILL);
    // Waits until the process is really gone, so it leaves no zombie and no longer writes to its
    // files.
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
}

SocketFolder::SocketFolder() : FPath("/tmp/tamrix-net-" + std::to_string(::getpid()) + ".XXXXXX") {
    // A test that was killed (a time limit) left its folder: its process is gone.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/tmp", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("tamrix-net-", 0) != 0) continue;
        // The owner's process number follows the 11 characters of the prefix:
        // "tamrix-net-1234.Ab12Cd" gives 1234, as atol stops at the dot. A name without a number
        // gives 0, which kill() would take for the test's own process group.
        const pid_t owner = static_cast<pid_t>(std::atol(name.c_str() + 11));
        // Signal 0 only asks whether the process exists. Any error but ESRCH, such as EPERM for
        // another user's process, leaves the folder alone.
        if (owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH) std::filesystem::remove_all(entry.path(), ignored);
    }
    // mkdtemp replaces the X's inside FPath itself, so FPath names the real folder from here on.
    if (!::mkdtemp(FPath.data())) throw std::runtime_error("cannot make a folder for the sockets");
}

SocketFolder::~SocketFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
}

// The other machine's end is made with `local` and `remote` swapped. The result joins a shell line
// unquoted, so the paths must hold no space or comma.
std::string CableEnd(const std::string& id, const std::string& model, const std::string& mac, const std::string& local,
                     const std::string& remote) {
    return "-netdev dgram,id=" + id + ",local.type=unix,local.path=" + local +
           ",remote.type=unix,remote.path=" + remote + " -device " + model + ",netdev=" + id + ",mac=" + mac;
}

}  // namespace tamrix::test
