// SPDX-License-Identifier: GPL-3.0-or-later
// A person at the router's login: on its serial console, or over telnet
// from the LAN (the client's third serial line, linked to the connection).
#pragma once

#include <string>

#include "serial_line.h"

namespace tamrix::test {

// Takes the telnet server's option commands out of what the line shows.
// None is answered: the server works without, and an answer that the
// client's serial line cuts in two would reach the login as typed bytes.
void SpeakTelnet(SerialLine& line);

enum class Login {
    Accepted,  // a shell ran a command typed after the password
    Refused,   // the login said "incorrect"
    NoAnswer,  // no prompt, or neither of the two
};

// Waits for the login prompt, types `user` and `password`, each followed by
// CR (on a telnet line a CR LF that arrives in two pieces is two lines), and
// tells what came of it. In an accepted login the shell runs
// `command`, whose output goes to `output`, and the login is left with
// "exit".
Login TryLogin(SerialLine& line, const std::string& user, const std::string& password, const std::string& command = ":",
               std::string* output = nullptr);

}  // namespace tamrix::test
