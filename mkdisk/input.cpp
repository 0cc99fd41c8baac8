// SPDX-License-Identifier: GPL-3.0-or-later
#include "input.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace tamrix::mkdisk {
namespace {

// Far more than any answers file; a bigger one is not one.
constexpr off_t kLargestAnswersFile = 1 << 20;

class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd() {
        if (FFd >= 0) ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// One line of standard input without its line break.
std::optional<std::string> ReadLine() {
    std::string line;
    char c = 0;
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        if (c == '\n') return line;
        line += c;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

std::optional<std::string> AskSilently(const char* prompt) {
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    termios silent = before;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    // TCSANOW, not TCSAFLUSH: what was typed ahead (the confirmation, too) must not be thrown away.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::optional<std::string> line = ReadLine();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &before);
    std::fputc('\n', stderr);
    return line;
}

}  // namespace

std::optional<TAnswersFile> ReadAnswersFile(const std::string& path, std::string& reason) {
    // Not blocking: a FIFO named by mistake must not hang the command.
    TFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.Get() < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        return std::nullopt;
    }
    if (info.st_size > kLargestAnswersFile) {
        reason = "too large for an answers file";
        return std::nullopt;
    }
    TAnswersFile file;
    file.ReadableByOthers = (info.st_mode & (S_IRGRP | S_IROTH)) != 0;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            reason = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        file.Text.append(buffer, static_cast<std::size_t>(got));
        if (file.Text.size() > static_cast<std::size_t>(kLargestAnswersFile)) {
            reason = "too large for an answers file";
            return std::nullopt;
        }
    }
    return file;
}

std::optional<TTypedPassword> ReadAdminPassword() {
    TTypedPassword typed;
    if (::isatty(STDIN_FILENO)) {
        std::optional<std::string> first = AskSilently("Admin password: ");
        if (!first) return std::nullopt;
        std::optional<std::string> second = AskSilently("Confirm: ");
        typed.Password = *first;
        typed.Confirm = second.value_or("");
        Wipe(*first);
        if (second) Wipe(*second);
        return typed;
    }
    std::optional<std::string> line = ReadLine();
    if (!line) return std::nullopt;
    // A line typed on Windows ends in CR LF.
    if (!line->empty() && line->back() == '\r') line->pop_back();
    typed.Password = *line;
    typed.Confirm = *line;
    Wipe(*line);
    return typed;
}

void Wipe(std::string& secret) {
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = '\0';
    secret.clear();
}

}  // namespace tamrix::mkdisk
