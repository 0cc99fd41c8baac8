// SPDX-License-Identifier: GPL-3.0-or-later
// A byte stream to a QEMU socket (a serial line, or the monitor), read
// against deadlines: the tests wait for what a machine says, never for a
// fixed time.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tamrix::test {

using Clock = std::chrono::steady_clock;

// Connects to the Unix socket QEMU listens on, trying until `deadline`.
// Throws std::runtime_error when it never opens.
int ConnectUnix(const std::string& path, Clock::time_point deadline);
// Writes all of `text`; throws std::runtime_error when the far end is gone.
void SendAll(int fd, const std::string& text);

class SerialLine {
public:
    // Connects to the socket at `path` (see ConnectUnix).
    SerialLine(const std::string& path, Clock::time_point deadline);
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    void Send(const std::string& text);
    // Takes in what arrives within `milliseconds`; false once the far end
    // has closed.
    bool Read(int milliseconds);
    // Waits until `marker` arrives after the mark, for at most `seconds`;
    // then moves the mark past it and returns true.
    bool WaitFor(const std::string& marker, double seconds);
    // Waits until one of `markers` arrives after the mark, for at most
    // `seconds`; then moves the mark past the first to arrive and returns
    // its index, or -1.
    int WaitForAny(const std::vector<std::string>& markers, double seconds);
    // Everything that came since the line was opened.
    const std::string& Text() const { return FText; }
    // Where the mark stands in Text(), and what came after it.
    std::size_t Mark() const { return FMark; }
    std::string Unread() const { return FText.substr(FMark); }
    // Moves the mark to the end: what came so far is not waited for again.
    void Skip() { FMark = FText.size(); }
    // Takes in what is still on its way until the line has been quiet for
    // `milliseconds` (at most 30 s), and moves the mark past it: for a line
    // whose far end was just closed, before it is opened again.
    void Drain(int milliseconds);

    // Sees every chunk before it is taken in, and may take bytes out of it
    // (a protocol's own bytes, such as telnet's options).
    std::function<void(std::string& chunk)> Filter;

private:
    int FSocket;
    std::string FText;
    std::size_t FMark = 0;
};

}  // namespace tamrix::test
