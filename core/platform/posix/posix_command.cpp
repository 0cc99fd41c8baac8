// SPDX-License-Identifier: GPL-3.0-or-later
// A command's console, its interrupts, its input file and its folder on POSIX.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/command.h"
#include "platform/posix/posix_descriptor.h"

namespace tamrix {
namespace {

volatile std::sig_atomic_t caught = 0;
// The terminal as it was before the echo went off, for the handler to put back.
termios echoing{};
volatile std::sig_atomic_t echoIsOff = 0;

void RestoreEcho() {
    if (echoIsOff) ::tcsetattr(STDIN_FILENO, TCSANOW, &echoing);
    echoIsOff = 0;
}

// Only async-signal-safe calls: the flag, and the terminal back as it was.
extern "C" void OnInterrupt(int number) {
    if (caught == 0) caught = number;
    RestoreEcho();
}

}  // namespace

std::vector<std::string> CommandArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool IsTerminal(std::FILE* stream) { return ::isatty(::fileno(stream)) != 0; }

void SetInputEcho(bool on) {
    if (on) {
        RestoreEcho();
        return;
    }
    termios mode{};
    if (::tcgetattr(STDIN_FILENO, &mode) != 0) return;
    echoing = mode;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    echoIsOff = 1;
    // TCSANOW, not TCSAFLUSH: what was typed ahead (the confirmation, too) must not be thrown away.
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) echoIsOff = 0;
}

bool ReadInputByte(char& byte) {
    // The interrupts are let through only while waiting for input, so one that
    // comes just before the wait is seen rather than lost to a read that blocks.
    sigset_t interrupts;
    sigset_t before;
    sigemptyset(&interrupts);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&interrupts, number);
    for (;;) {
        ::sigprocmask(SIG_BLOCK, &interrupts, &before);
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        const int polled = caught != 0 ? 0 : ::ppoll(&ready, 1, nullptr, &before);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (caught != 0) return false;
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) return false;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (caught != 0) return false;
        if (got < 0 && errno == EINTR) continue;
        return got == 1;
    }
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read waiting at a prompt must return and see the flag.
    action.sa_flags = 0;
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(number, &action, nullptr);
}

int InterruptNumber() { return caught; }

const char* InterruptName(int number) {
    switch (number) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        case SIGPIPE: return "SIGPIPE";
        default: return "a signal";
    }
}

std::optional<TSmallFile> ReadSmallFile(const std::string& path, std::size_t largest, TSmallFileRefusal& refusal,
                                        std::string& reason) {
    auto fail = [&](TSmallFileRefusal why) {
        refusal = why;
        if (why == TSmallFileRefusal::System) reason = std::strerror(errno);
        return std::nullopt;
    };
    // Not blocking: a FIFO named by mistake must not hang the command.
    posix::Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.fd < 0) return fail(TSmallFileRefusal::System);
    struct stat info {};
    if (::fstat(fd.fd, &info) != 0) return fail(TSmallFileRefusal::System);
    if (!S_ISREG(info.st_mode)) return fail(TSmallFileRefusal::NotRegular);
    if (static_cast<std::uint64_t>(info.st_size) > largest) return fail(TSmallFileRefusal::TooLarge);
    TSmallFile file;
    file.ReadableByOthers = (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
    file.OwnedByUser = info.st_uid == ::geteuid();
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(TSmallFileRefusal::System);
        if (got == 0) break;
        file.Text.append(buffer, static_cast<std::size_t>(got));
        if (file.Text.size() > largest) return fail(TSmallFileRefusal::TooLarge);
    }
    return file;
}

TFolderMade MakeOwnFolder(const std::string& path, std::string& reason) {
    if (::mkdir(path.c_str(), 0700) == 0) return TFolderMade::Made;
    if (errno == EEXIST) return TFolderMade::Existed;
    reason = std::strerror(errno);
    return TFolderMade::Failed;
}

std::optional<std::string> ProgramFormOf(const std::string& native) {
    if (native.find('\\') != std::string::npos) return std::nullopt;
    std::string path = native;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

}  // namespace tamrix
