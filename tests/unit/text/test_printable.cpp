// SPDX-License-Identifier: GPL-3.0-or-later
// What is printed from a disk or a file cannot steer the terminal: every
// control byte and every byte that is no UTF-8 shows as \xNN.
#include <gtest/gtest.h>

#include <string>

#include "text/printable.h"

namespace tamrix {
namespace {

TEST(Printable, ControlBytesAndBrokenUtf8ShowAsHex) {
    struct Case {
        std::string in, out;
        bool utf8;
    };
    const Case cases[] = {
        {"evil-package", "evil-package", true},
        {"\x1b]0;owned\x07", "\\x1B]0;owned\\x07", true},
        {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H", true},
        {"line\rover", "line\\x0Dover", true},
        {"tab\tstays", "tab\tstays", true},
        {"del\x7f", "del\\x7F", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {"csi \xC2\x9B"
         "2J",
         "csi \\xC2\\x9B2J", true},  // C1 control as UTF-8
        {"p\xE4ss", "p\\xE4ss", false},
        {"over\xC0\xAFlong", "over\\xC0\\xAFlong", false},
        {"surrogate \xED\xA0\x80", "surrogate \\xED\\xA0\\x80", false},
        {"cut \xE2\x82", "cut \\xE2\\x82", false},
        {std::string("nul\0byte", 8), "nul\\x00byte", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.in), c.out) << c.in;
        EXPECT_EQ(IsUtf8(c.in), c.utf8) << c.in;
    }
    EXPECT_EQ(Printable("a\nb\n", true), "a\nb\n");
    EXPECT_EQ(Printable("a\nb"), "a\\x0Ab");
}

}  // namespace
}  // namespace tamrix
