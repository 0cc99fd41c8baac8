// SPDX-License-Identifier: GPL-3.0-or-later
// What a command of the program asks of the system besides the calls of the
// Platform interface: its console, the one file it is named on its command
// line, and a folder of its own for a run. Paths here are native ones, as the
// user typed them or the platform gave them. Each system's folder implements
// these.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace tamrix {

// True when the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// Turns the echo of what is typed on standard input off or back on; nothing
// happens where standard input is no terminal.
void SetInputEcho(bool on);
// One byte of standard input; false at its end or on a read error.
bool ReadInputByte(char& byte);

struct TSmallFile {
    std::string Text;
    bool ReadableByOthers = false;  // by the group or others (POSIX permissions)
};
enum class TSmallFileRefusal { System, NotRegular, TooLarge };
// A file read whole, which is no more than `largest` bytes; never waits on
// something that is no regular file (a FIFO named by mistake). Nothing when
// it cannot be read so: `refusal` tells why, `reason` in the system's words.
std::optional<TSmallFile> ReadSmallFile(const std::string& path, std::size_t largest, TSmallFileRefusal& refusal,
                                        std::string& reason);

// Makes the folder `path` for this user alone, unless it is there already;
// false with the system's words in `reason`.
bool MakeOwnFolder(const std::string& path, std::string& reason);
// Makes a new folder for this user alone inside `parent`, named `prefix`, a
// dot and a random ending; its path, or nothing with the reason.
std::optional<std::string> MakeFreshFolder(const std::string& parent, const std::string& prefix, std::string& reason);
// The program's path form of a native path; nothing where a name in it
// holds a backslash, which that form would read as a separator (POSIX).
std::optional<std::string> ProgramFormOf(const std::string& native);

}  // namespace tamrix
