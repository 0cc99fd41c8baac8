// SPDX-License-Identifier: GPL-3.0-or-later
// Real kernel objects for the tests that need them: loop devices, mounts and
// other processes. Each one is undone by its destructor, also when a test
// fails, and touches nothing a test did not create itself: other loop devices
// of this machine, in use by others at the same time, are never detached.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace tamrix::test {

// Moves this test process into a mount namespace of its own, so that its
// mounts are seen by no one else and vanish with it however it ends.
void UsePrivateMountNamespace();

// A loop device attached to a file or block device by this test. It is
// detached when destroyed, and by the kernel when the test process dies
// before (the attachment clears itself once no one holds the device).
class LoopDevice {
public:
    explicit LoopDevice(const std::string& backing);
    ~LoopDevice();
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    const std::string& Path() const { return path_; }
    dev_t Number() const { return number_; }

private:
    int fd_ = -1;
    std::string path_;
    dev_t number_ = 0;
};

// A mount made by this test in its own namespace; unmounted when destroyed.
class Mount {
public:
    // Mounts a device with the file system type given (and its options,
    // such as "size=512k" for a tmpfs), or with an empty type binds `source`
    // (a file or folder) onto `target`.
    Mount(const std::string& source, const std::string& target, const std::string& type,
          const std::string& options = "");
    ~Mount();
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

    // Makes the mount read-only from now on, as a write-protected medium.
    void MakeReadOnly();

private:
    std::string target_;
};

// A child process that runs `prepare` (which returns false when it failed),
// tells the parent that it is ready, and then stays until the parent drops
// it or dies. Used for a program that holds a file open or locked, or a
// mount in another namespace.
class HeldByChild {
public:
    explicit HeldByChild(const std::function<bool()>& prepare);
    ~HeldByChild();
    HeldByChild(const HeldByChild&) = delete;
    HeldByChild& operator=(const HeldByChild&) = delete;

    bool Ready() const { return ready_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int keepAlive_ = -1;
    bool ready_ = false;
};

// Runs a command through the shell and gives its exit status.
int Run(const std::string& command);

}  // namespace tamrix::test
