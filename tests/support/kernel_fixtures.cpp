// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernel_fixtures.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace tamrix::test {
namespace {

// Builds real kernel objects through direct system calls, each tied to a C++ object whose
// constructor acquires it and whose destructor gives it back. A failed system call in a
// constructor ends in a std::runtime_error carrying the text of errno, so clean-up that may change
// errno has to save it first, as the loop device code does around its closes. A test calls
// UsePrivateMountNamespace before it creates a Mount, or the mount lands in the namespace it
// shares with others.
[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}  // namespace

void UsePrivateMountNamespace() {
    if (::unshare(CLONE_NEWNS) != 0) Fail("unshare(CLONE_NEWNS)");
    // The new namespace starts as a copy whose mounts may still be shared with the old one.
    // Without this recursive change, later mounts could propagate back out.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("making / private");
}

LoopDevice::LoopDevice(const std::string& backing) {
    const int file = ::open(backing.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0) Fail("open " + backing);
    const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        ::close(file);
        Fail("open /dev/loop-control");
    }
    // Others attach loop devices at the same time: a free number can be
    // taken between asking and binding, so a taken one means asking again.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
        // No number at all is not a lost race, so asking again would not help; errno stays for the
        // message below.
        if (number < 0) break;
        const std::string path = "/dev/loop" + std::to_string(number);
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;
        loop_config config{};
        config.fd = static_cast<__u32>(file);
        // The kernel detaches the device at its last close, so fd_ must stay open as long as the
        // object lives.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (::ioctl(fd, LOOP_CONFIGURE, &config) != 0) {
            ::close(fd);
            continue;
        }
        // The device is ours now. It keeps the read-only flag that an earlier
        // user left on it (blockdev --setro) across detaching: this one is writable.
        int writable = 0;
        if (::ioctl(fd, BLKROSET, &writable) != 0) {
            // Detaching and closing may overwrite errno, which has to explain the failed BLKROSET.
            const int err = errno;
            ::ioctl(fd, LOOP_CLR_FD);
            ::close(fd);
            errno = err;
            break;
        }
        fd_ = fd;
        path_ = path;
    }
    const int err = errno;
    ::close(control);
    ::close(file);
    errno = err;
    if (fd_ < 0) Fail("attaching a loop device to " + backing);
    struct stat st {};
    ::fstat(fd_, &st);
    // st_rdev is the number of the device itself; st_dev would be that of the file system holding
    // its node.
    number_ = st.st_rdev;
}

LoopDevice::~LoopDevice() {
    ::ioctl(fd_, LOOP_CLR_FD);
    ::close(fd_);
}

Mount::Mount(const std::string& source, const std::string& target, const std::string& type, const std::string& options)
    : target_(target) {
    const bool bind = type.empty();
    if (::mount(source.c_str(), target.c_str(), bind ? nullptr : type.c_str(), bind ? MS_BIND : 0,
                options.empty() ? nullptr : options.c_str()) != 0)
        Fail("mount " + source + " on " + target);
}

// MNT_DETACH takes the mount out of the tree even while files on it are open.
Mount::~Mount() { ::umount2(target_.c_str(), MNT_DETACH); }

void Mount::MakeReadOnly() {
    // Without MS_BIND this remounts the file system itself, so other mounts of it turn read-only
    // too.
    if (::mount(nullptr, target_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        Fail("remount " + target_ + " read-only");
}

HeldByChild::HeldByChild(const std::function<bool()>& prepare) {
    int ready[2], keepAlive[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) Fail("pipe");
    if (::pipe2(keepAlive, O_CLOEXEC) != 0) Fail("pipe");
    pid_ = ::fork();
    if (pid_ < 0) Fail("fork");
    if (pid_ == 0) {
        // Only what `prepare` opens may count as held by this child.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != ready[1] && fd != keepAlive[0]) ::close(fd);
        const char answer = prepare() ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // Nothing is ever written to this pipe: the read blocks until the parent's write end
        // closes, by the destructor or by the parent's death. The child closed its own copy of
        // that end above, or it would wait forever.
        char byte;
        while (::read(keepAlive[0], &byte, 1) != 0 && errno == EINTR) {}
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(keepAlive[0]);
    keepAlive_ = keepAlive[1];
    // Stays 'n' when the child dies before it answers, as the read then returns 0.
    char answer = 'n';
    while (::read(ready[0], &answer, 1) < 0 && errno == EINTR) {}
    ::close(ready[0]);
    ready_ = answer == 'y';
}

HeldByChild::~HeldByChild() {
    ::close(keepAlive_);
    // The pipe is closed before waiting: in the other order parent and child would wait for each
    // other.
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
}

int Run(const std::string& command) {
    const int status = std::system(command.c_str());
    // A shell that exits with 3 gives 3; one ended by a signal, or a failed std::system, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tamrix::test
