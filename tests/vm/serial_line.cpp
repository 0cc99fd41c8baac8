// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace tamrix::test {

// QEMU makes its socket some time after its process starts, so early attempts are expected to
// fail. Each attempt takes a new socket, since the state of one whose connect failed is not
// specified. The deadline is checked after an attempt, so at least one is made.
int ConnectUnix(const std::string& path, Clock::time_point deadline) {
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
        std::strcpy(address.sun_path, path.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
        ::close(fd);
        if (Clock::now() > deadline) throw std::runtime_error("QEMU never opened " + path);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void SendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // send may take only part of the text, so the loop goes on from `done`. MSG_NOSIGNAL turns
        // a closed far end into an error here instead of a SIGPIPE that would end the test.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("the machine went away");
        done += static_cast<std::size_t>(n);
    }
}

SerialLine::SerialLine(const std::string& path, Clock::time_point deadline) : FSocket(ConnectUnix(path, deadline)) {}

SerialLine::~SerialLine() { ::close(FSocket); }

void SerialLine::Send(const std::string& text) { SendAll(FSocket, text); }

bool SerialLine::Read(int milliseconds) {
    pollfd wanted{FSocket, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, milliseconds);
    // Silence is not an end: a timeout returns true like an interrupted call, and only a closed or
    // failed socket returns false.
    if (ready <= 0) return true;
    char chunk[4096];
    const ssize_t n = ::recv(FSocket, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    std::string bytes(chunk, static_cast<std::size_t>(n));
    if (Filter) Filter(bytes);
    FText += bytes;
    return true;
}

void SerialLine::Drain(int milliseconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    // Starting at one more than the size forces a first read; after that, a read that adds nothing
    // ends the loop.
    for (std::size_t before = FText.size() + 1; before != FText.size() && Clock::now() < deadline;) {
        before = FText.size();
        if (!Read(milliseconds)) break;
    }
    Skip();
}

bool SerialLine::WaitFor(const std::string& marker, double seconds) { return WaitForAny({marker}, seconds) == 0; }

// Searches everything after the mark in each round, so a marker cut between two chunks is found
// once its rest is in. Text that is already here is searched before the deadline is looked at,
// even with 0 seconds.
int SerialLine::WaitForAny(const std::vector<std::string>& markers, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (bool open = true;;) {
        int first = -1;
        std::size_t firstAt = std::string::npos;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            const std::size_t at = FText.find(markers[i], FMark);
            // The earliest place in the text wins, not the order of the list: in "xxab" the
            // markers {"b", "a"} give index 1 and move the mark to 3, leaving "b" for the next
            // wait. At the same place the lower index wins.
            if (at < firstAt) {
                first = static_cast<int>(i);
                firstAt = at;
            }
        }
        if (first >= 0) {
            FMark = firstAt + markers[static_cast<std::size_t>(first)].size();
            return first;
        }
        // Closed: what is already here is all there will be.
        if (!open) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return -1;
        open = Read(static_cast<int>(std::min<long long>(left, 200)));
    }
}

}  // namespace tamrix::test
