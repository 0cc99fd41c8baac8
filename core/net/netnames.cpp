// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/netnames.h"

#include <cstddef>

namespace tamrix {
namespace {

// Checks IPv4 addresses and DNS names by cutting the text at its dots and testing the pieces from
// left to right, where the first refused piece ends the check. The pieces are views into the
// caller's text, so nothing is copied.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The pieces between the dots, handed one by one to `take` until it refuses one.
template <class Take>
bool EachPiece(std::string_view text, Take take) {
    std::size_t start = 0;
    int index = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        // A dot at the end still yields a last, empty piece, which both piece tests refuse:
        // "example.com." is not a name here.
        const std::string_view piece = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!take(piece, index++, dot == std::string_view::npos)) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

bool IsOctet(std::string_view piece, bool first) {
    // At most three digits keeps the value at 999 or less, so the sum below cannot overflow.
    if (piece.empty() || piece.size() > 3) return false;
    int value = 0;
    for (const char c : piece) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    if (piece.size() > 1 && piece[0] == '0') return false;
    return value <= 255 && (!first || value >= 1);
}

bool IsLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label)
        if (!IsLetter(c) && !IsDigit(c) && c != '-') return false;
    return true;
}

bool AllDigits(std::string_view label) {
    for (const char c : label)
        if (!IsDigit(c)) return false;
    return true;
}

}  // namespace

bool IsIPv4Address(std::string_view text) {
    int pieces = 0;
    const bool octets = EachPiece(text, [&](std::string_view piece, int index, bool) {
        ++pieces;
        return index < 4 && IsOctet(piece, index == 0);
    });
    // "1.2.3" passes piece by piece, so the count must refuse it; a fifth piece already fails on
    // its index.
    return octets && pieces == 4;
}

bool IsDnsName(std::string_view text) {
    if (text.empty() || text.size() > 253) return false;
    // "10.0.0" fails at its last "0", while "10.example" passes.
    return EachPiece(
        text, [](std::string_view label, int, bool last) { return IsLabel(label) && !(last && AllDigits(label)); });
}

}  // namespace tamrix
