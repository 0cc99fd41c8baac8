// SPDX-License-Identifier: GPL-3.0-or-later
#include "input.h"

#include <cstdio>
#include <utility>

#include "config/pagechecks.h"
#include "platform/command.h"

namespace tamrix::mkdisk {
namespace {

// Far more than any answers file; a bigger one is not one.
constexpr std::size_t kLargestAnswersFile = 1 << 20;
// The longest password the router takes, and room for the CR that ends a line typed on Windows.
constexpr std::size_t kLongestPasswordLine = kLongestAdminPassword + 1;

enum class TLineRead { Line, End, TooLong, HoldsNul, Interrupted };

// One line of standard input without its line break, read no further than
// the longest password line: an endless input ends here.
TLineRead ReadLine(std::string& line) {
    line.clear();
    bool nul = false;
    char c = 0;
    while (ReadInputByte(c)) {
        if (c == '\n') break;
        if (line.size() == kLongestPasswordLine) return TLineRead::TooLong;
        if (c == '\0') nul = true;
        line += c;
    }
    if (InterruptNumber() != 0) return TLineRead::Interrupted;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (nul) return TLineRead::HoldsNul;
    return line.empty() && c != '\n' ? TLineRead::End : TLineRead::Line;
}

TLineRead AskSilently(const char* prompt, std::string& line) {
    // Echo goes off before the prompt shows, so nothing typed at it is ever echoed.
    SetInputEcho(false);
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    const TLineRead read = ReadLine(line);
    SetInputEcho(true);
    std::fputc('\n', stderr);
    return read;
}

TPasswordRead Outcome(TLineRead read, std::string& refusal) {
    switch (read) {
        case TLineRead::Line: return TPasswordRead::Read;
        case TLineRead::End: return TPasswordRead::Missing;
        case TLineRead::Interrupted: return TPasswordRead::Interrupted;
        case TLineRead::TooLong:
            refusal = "the line is longer than any password the router accepts (" +
                      std::to_string(kLongestAdminPassword) + " bytes)";
            return TPasswordRead::Refused;
        case TLineRead::HoldsNul:
            refusal = "the password holds a NUL byte, which no login can type";
            return TPasswordRead::Refused;
    }
    return TPasswordRead::Missing;
}

}  // namespace

std::optional<TAnswersFile> ReadAnswersFile(const std::string& path, std::string& reason) {
    TSmallFileRefusal refusal = TSmallFileRefusal::System;
    std::optional<TSmallFile> read = ReadSmallFile(path, kLargestAnswersFile, refusal, reason);
    if (!read) {
        if (refusal == TSmallFileRefusal::NotRegular) reason = "not a regular file";
        if (refusal == TSmallFileRefusal::TooLarge) reason = "too large for an answers file";
        return std::nullopt;
    }
    return TAnswersFile{std::move(read->Text), read->ReadableByOthers, read->OwnedByUser};
}

TPasswordRead ReadAdminPassword(TTypedPassword& typed, std::string& refusal) {
    std::string first, second;
    TPasswordRead outcome = TPasswordRead::Missing;
    if (IsTerminal(stdin)) {
        outcome = Outcome(AskSilently("Admin password: ", first), refusal);
        if (outcome == TPasswordRead::Read) {
            const TPasswordRead confirm = Outcome(AskSilently("Confirm: ", second), refusal);
            // An empty confirmation is one that differs.
            if (confirm != TPasswordRead::Missing) outcome = confirm;
        }
    } else {
        outcome = Outcome(ReadLine(first), refusal);
        second = first;
    }
    if (outcome == TPasswordRead::Read) {
        typed.Password = first;
        typed.Confirm = second;
    }
    Wipe(first);
    Wipe(second);
    return outcome;
}

void Wipe(std::string& secret) {
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) bytes[i] = '\0';
    secret.clear();
}

}  // namespace tamrix::mkdisk
