// SPDX-License-Identifier: GPL-3.0-or-later
#include "login_session.h"

#include <memory>

namespace tamrix::test {
namespace {

constexpr unsigned char kIac = 255, kDont = 254, kWill = 251, kSb = 250, kSe = 240;

// Lines around a command that a shell runs and a login takes as a user
// name: only a shell prints the products, never the typed line's echo.
const char* const kBefore = "echo TAMRIX-$((6*6)); ";
const char* const kBeforeAnswer = "TAMRIX-36";
const char* const kAfter = "; echo TAMRIX-$((6*7))";
const char* const kAfterAnswer = "TAMRIX-42";

}  // namespace

void SpeakTelnet(SerialLine& line) {
    // A command may be cut between two chunks; what is left of it waits here.
    auto pending = std::make_shared<std::string>();
    line.Filter = [pending](std::string& chunk) {
        const std::string bytes = *pending + chunk;
        pending->clear();
        std::string shown;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (static_cast<unsigned char>(bytes[i]) != kIac) {
                shown += bytes[i];
                continue;
            }
            const std::size_t left = bytes.size() - i;
            const auto verb = left > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            std::size_t length = 2;  // a command without an option
            if (verb == kIac) {
                shown += bytes[i + 1];
            } else if (verb >= kWill && verb <= kDont) {
                length = 3;
            } else if (verb == kSb) {
                const std::size_t end = bytes.find({static_cast<char>(kIac), static_cast<char>(kSe)}, i);
                length = end == std::string::npos ? bytes.size() + 1 : end + 2 - i;
            }
            if (left < length) {
                *pending = bytes.substr(i);
                break;
            }
            i += length - 1;
        }
        chunk = shown;
    };
}

Login TryLogin(SerialLine& line, const std::string& user, const std::string& password, const std::string& command,
               std::string* output) {
    const std::string enter = "\r";
    if (!line.WaitFor("login:", 60)) return Login::NoAnswer;
    line.Send(user + enter);
    if (!line.WaitFor("assword:", 30)) return Login::NoAnswer;
    line.Send(password + enter);
    // The probe goes again now and then: a login may drop what was typed
    // ahead of its shell.
    for (int round = 0; round < 10; ++round) {
        line.Send(kBefore + command + kAfter + enter);
        const int seen = line.WaitForAny({kAfterAnswer, "incorrect"}, 3);
        if (seen == 0) {
            const std::string& text = line.Text();
            const std::size_t end = line.Mark() - std::string(kAfterAnswer).size();
            const std::size_t begin = text.rfind(kBeforeAnswer, end);
            if (output != nullptr && begin != std::string::npos) {
                const std::size_t from = text.find_first_not_of("\r\n", begin + std::string(kBeforeAnswer).size());
                *output = from < end ? text.substr(from, end - from) : "";
            }
            line.Send("exit" + enter);
            return Login::Accepted;
        }
        if (seen == 1) return Login::Refused;
    }
    return Login::NoAnswer;
}

}  // namespace tamrix::test
