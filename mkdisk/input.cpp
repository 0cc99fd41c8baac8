// SPDX-License-Identifier: GPL-3.0-or-later
#include "input.h"

#include <cstdio>
#include <utility>

#include "platform/command.h"

namespace tamrix::mkdisk {
namespace {

// Far more than any answers file; a bigger one is not one.
constexpr std::size_t kLargestAnswersFile = 1 << 20;

// One line of standard input without its line break; a line typed on
// Windows ends in CR LF.
std::optional<std::string> ReadLine() {
    std::string line;
    char c = 0;
    while (ReadInputByte(c)) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        line += c;
    }
    if (line.empty()) return std::nullopt;
    if (line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> AskSilently(const char* prompt) {
    std::fputs(prompt, stderr);
    std::fflush(stderr);
    SetInputEcho(false);
    std::optional<std::string> line = ReadLine();
    SetInputEcho(true);
    std::fputc('\n', stderr);
    return line;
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
    return TAnswersFile{std::move(read->Text), read->ReadableByOthers};
}

std::optional<TTypedPassword> ReadAdminPassword() {
    TTypedPassword typed;
    if (IsTerminal(stdin)) {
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
