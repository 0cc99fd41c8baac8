// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/printable.h"

namespace tamrix {
namespace {

// The length of the valid UTF-8 sequence at `at`, 0 when there is none.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t c = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so they are refused as lead bytes here and
    // the overlong test below needs no two-byte case.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    // Refuses a sequence cut off by the end of the text before its absent bytes are read.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
        c = (c << 6) | (next & 0x3F);
    }
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    // The upper limit is still needed because lead byte F4 can reach 0x13FFFF.
    if (overlong || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF) return 0;
    return length;
}

void Escape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

std::string Printable(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = SequenceAt(text, at);
        // U+0080 to U+009F are valid UTF-8, written C2 80 to C2 9F, so SequenceAt lets them
        // through and they are caught here. Testing length first guarantees that the second byte
        // exists.
        const bool c1 = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
        const bool control =
            length == 1 && (byte < 0x20 || byte == 0x7F) && byte != '\t' && !(keepLineBreaks && byte == '\n');
        if (length == 0 || control) {
            // A byte alone: no UTF-8, or a control character.
            Escape(out, byte);
            // Moves one byte only, so a good character after a broken lead is kept: E2 41 gives
            // \xE2 and then A.
            ++at;
        } else if (c1) {
            Escape(out, byte);
            Escape(out, static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceAt(text, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

}  // namespace tamrix
