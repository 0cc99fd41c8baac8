// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/parse.h"

#include <gtest/gtest.h>

namespace tamrix {
namespace {

// Pins the exact answers of the small text helpers, mostly at their edges: fields cut at a
// delimiter, quotes stripped, ends trimmed, letters folded. A FieldCase is one row of the GetField
// table, with n counted from 1. Rows are checked with EXPECT, so one bad row does not hide the
// others.
struct FieldCase {
    const char* text;
    int n;
    const char* expected;
};

TEST(GetField, CutsTheNthCommaField) {
    const FieldCase cases[] = {
        {"ne,\"NE2000\",Y,\"8390\"", 1, "ne"},
        {"ne,\"NE2000\",Y,\"8390\"", 2, "\"NE2000\""},
        {"ne,\"NE2000\",Y,\"8390\"", 4, "\"8390\""},
        {"ne,\"NE2000\",Y,\"8390\"", 5, ""},
        {"a,b", 3, ""},  // past the last field
        {",b", 1, ""},   // leading comma: first field empty
        {",b", 2, "b"},
        {"a,,c", 2, ""},  // two commas enclose an empty field
        {"a,,c", 3, "c"},
        {"a,b,", 3, ""},
        {"abc", 1, "abc"},  // no delimiter: the whole text
        {"abc", 2, ""},
        {"a,b", 0, ""},
        {"a,b", -3, ""},
        {"", 1, ""},
        {" a , b ", 2, " b "},       // no trimming
        {"x,\"A, B\",Y", 2, "\"A"},  // quotes protect nothing
        {"x,\"A, B\",Y", 3, " B\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(',', c.text, c.n), c.expected) << '"' << c.text << "\" field " << c.n;
}

TEST(GetField, HonoursTheDelimiterGiven) {
    // A field ends at the next delimiter, so a value that itself holds "=" comes back cut.
    EXPECT_EQ(GetField('=', "key=value=more", 2), "value");
    EXPECT_EQ(GetField('=', "a,b", 1), "a,b");
}

// Trimming comes first and happens once: a quote behind blanks is still found, while blanks inside
// the quotes survive.
TEST(StripQuotes, TrimsThenDropsOneQuoteAtEachEnd) {
    const std::pair<std::string, std::string> cases[] = {
        {"  \"NE2000 ISA\"\t", "NE2000 ISA"},
        {"\"left only", "left only"},
        {"right only\"", "right only"},
        {"\"\"", ""},
        {"\"", "\""},  // a lone quote stays
        {"  \"  ", "\""},
        {"x", "x"},
        {"", ""},
        {"\"a \"inner\" b\"", "a \"inner\" b"},
        {"\"\"\"", "\""},
        {"\x01\x1f\"8390\"\r", "8390"},  // every code up to 32 is trimmed
        {"\" padded \"", " padded "},    // blanks inside the quotes stay
        {"unquoted", "unquoted"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(StripQuotes(in), out) << '[' << in << ']';
}

TEST(StripQuotes, KeepsBytesAboveAscii) {
    EXPECT_EQ(StripQuotes("\"\xe9t\xe9\""), "\xe9t\xe9");
    // Where char is signed, 0xa0 is negative, and a plain comparison with 32 would trim it.
    EXPECT_EQ(StripQuotes("\xa0x\xa0"), "\xa0x\xa0");
}

TEST(TextForms, TrimTakesControlBytesAndBlanksOnlyAtTheEnds) {
    EXPECT_EQ(Trim(std::string("\x00\x1f a b \x20\x7f", 9)), "a b \x20\x7f");
    EXPECT_EQ(Trim(" \t\r\n"), "");
    EXPECT_EQ(Trim("\xa0x\xa0"), "\xa0x\xa0");
    EXPECT_EQ(LowerCase("AZaz@[`{\xc4\xd6"), "azaz@[`{\xc4\xd6");
    EXPECT_EQ(UpperCase("AZaz@[`{\xe4\xf6"), "AZAZ@[`{\xe4\xf6");
}

TEST(TextForms, SameTextIgnoringCaseFoldsOnlyAsciiLetters) {
    EXPECT_TRUE(SameTextIgnoringCase("[NE2K-PCI]", "[ne2k-pci]"));
    EXPECT_FALSE(SameTextIgnoringCase("ne", "ne "));
    EXPECT_FALSE(SameTextIgnoringCase("\xc4", "\xe4"));
    // These two differ by 0x20 just as "A" and "a" do, so folding by that bit alone would take
    // them for equal.
    EXPECT_FALSE(SameTextIgnoringCase("@", "`"));
}

}  // namespace
}  // namespace tamrix
