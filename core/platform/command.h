// SPDX-License-Identifier: GPL-3.0-or-later
// What a command of the program asks of the system besides the calls of the
// Platform interface: its console, the interrupts that would end it half-way,
// the one file it is named on its command line, and a folder it is told to
// keep its files in. Paths here are native ones, as the
// user typed them or the platform gave them. Each system's folder implements
// these.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace tamrix {

// The words of the command line after the program's name, in UTF-8 (on
// Windows from the system's wide command line, not the ANSI code page);
// from now on what the command writes to its console shows as UTF-8.
std::vector<std::string> CommandArguments(int argc, char** argv);

// True when the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// Turns the echo of what is typed on standard input off or back on; nothing
// happens where standard input is no terminal. An interrupt that comes while
// it is off turns it back on at once, so a stopped command never leaves it off.
void SetInputEcho(bool on);
// One byte of standard input; false at its end, on a read error, or once an
// interrupt came while it waited (InterruptNumber() then tells).
bool ReadInputByte(char& byte);

// From now on Ctrl-C, a closed terminal, a kill and a reader that went away
// (SIGINT, SIGHUP, SIGTERM, SIGPIPE; on Windows Ctrl-C, Ctrl-Break and the
// console's closing) only ask the command to stop, so that it can stop at its
// next safe point and leave nothing behind.
void CatchInterrupts();
// The interrupt that came, as its POSIX signal number (on Windows Ctrl-C and
// Ctrl-Break as SIGINT, 2, the console's closing as SIGHUP, 1); 0 while none did.
int InterruptNumber();
// "SIGINT" and so on, for the message that tells the user.
const char* InterruptName(int number);

struct TSmallFile {
    std::string Text;
    bool ReadableByOthers = false;  // by the group or others (POSIX permissions)
    bool OwnedByUser = true;        // this user may change its permissions (POSIX owner)
};
enum class TSmallFileRefusal { System, NotRegular, TooLarge };
// A file read whole, which is no more than `largest` bytes; never waits on
// something that is no regular file (a FIFO named by mistake). Nothing when
// it cannot be read so: `refusal` tells why, `reason` in the system's words.
std::optional<TSmallFile> ReadSmallFile(const std::string& path, std::size_t largest, TSmallFileRefusal& refusal,
                                        std::string& reason);

// Makes the folder `path` for this user alone: Made, or Existed when
// something of that name is there already (left as it is), or Failed with
// the system's words in `reason`. (A run's own folder inside TEMP is the
// Platform's MakeRunFolder.)
enum class TFolderMade { Made, Existed, Failed };
TFolderMade MakeOwnFolder(const std::string& path, std::string& reason);
// The program's path form of a native path; nothing where a name in it
// holds a backslash, which that form would read as a separator (POSIX).
std::optional<std::string> ProgramFormOf(const std::string& native);

}  // namespace tamrix
