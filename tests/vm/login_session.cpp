// SPDX-License-Identifier: GPL-3.0-or-later
#include "login_session.h"

#include <memory>

namespace tamrix::test {
namespace {

constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250, kSe = 240;
constexpr unsigned char kEcho = 1, kSuppressGoAhead = 3;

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
    line.Filter = [&line, pending](std::string& chunk) {
        std::string bytes = *pending + chunk;
        pending->clear();
        std::string shown, reply;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c != kIac) {
                shown += bytes[i];
                continue;
            }
            if (i + 1 >= bytes.size()) {
                *pending = bytes.substr(i);
                break;
            }
            const auto verb = static_cast<unsigned char>(bytes[i + 1]);
            if (verb == kIac) {
                shown += bytes[++i];
            } else if (verb >= kWill && verb <= kDont) {
                if (i + 2 >= bytes.size()) {
                    *pending = bytes.substr(i);
                    break;
                }
                const auto option = static_cast<unsigned char>(bytes[i + 2]);
                const bool wanted = verb == kWill && (option == kEcho || option == kSuppressGoAhead);
                const unsigned char answer = verb == kWill || verb == kWont ? (wanted ? kDo : kDont) : kWont;
                // Answer a request, never our own agreement again.
                if (verb == kWill || verb == kDo)
                    reply += {static_cast<char>(kIac), static_cast<char>(answer), static_cast<char>(option)};
                i += 2;
            } else if (verb == kSb) {
                const std::size_t end = bytes.find({static_cast<char>(kIac), static_cast<char>(kSe)}, i);
                if (end == std::string::npos) {
                    *pending = bytes.substr(i);
                    break;
                }
                i = end + 1;
            } else {
                ++i;  // a command without an option
            }
        }
        chunk = shown;
        if (!reply.empty()) line.Send(reply);
    };
}

Login TryLogin(SerialLine& line, const std::string& user, const std::string& password, const std::string& enter,
               const std::string& command, std::string* output) {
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
