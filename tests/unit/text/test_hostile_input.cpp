// SPDX-License-Identifier: GPL-3.0-or-later
// Thousands of generated texts, drawn mostly from the characters the parsers
// care about, thrown at every routine that reads what a user typed or what a
// data file holds. Nothing may crash or overflow (the sanitizer run watches
// for that), and where the C library offers the same conversion it is the
// oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <regex>
#include <string>

#include "archive/manifestreader.h"
#include "net/ipcalcs.h"
#include "text/parse.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// Feeds generated text to the address, integer, field, line and manifest parsers and checks rules
// that must hold for any input, since there are no fixed answers to compare with. Each test makes
// its own TextSource with its own seed, so the tests do not disturb each other's sequence and a
// failing case comes back on the next run with the same library. The expected result is worked out
// from the generated text by a second, simpler route.
constexpr int kCases = 20000;

// Joins whole pieces instead of single random bytes, so that range limits, prefixes and line ends
// turn up often. Every draw moves the one generator on, so adding or reordering calls in a test
// changes all its later cases.
class TextSource {
public:
    explicit TextSource(std::uint32_t seed) : random_(seed) {}

    // maxLength counts pieces, not bytes: with 6, the text may be empty or as long as 66 bytes,
    // six times "99999999999".
    std::string Next(std::size_t maxLength) {
        // The NUL is built with an explicit length, because a plain literal would end before it
        // and give an empty piece. The dot is listed three times to be drawn three times as often.
        static const std::string pieces[] = {
            "0",    "1",    "9",          "25",         "255",        "256",  ".",
            ".",    ".",    " ",          "\t",         "-",          "+",    "$",
            "x",    "0x",   "X",          "fF",         "a",          "=",    ",",
            "\"",   "[",    "]",          "\r",         "\n",         "\r\n", std::string(1, '\0'),
            "\xff", "\x80", "2147483648", "4294967295", "99999999999"};
        std::string text;
        const std::size_t pieceCount = std::uniform_int_distribution<std::size_t>(0, maxLength)(random_);
        for (std::size_t i = 0; i < pieceCount; ++i) {
            text += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random_)];
        }
        return text;
    }

    // Dotted text, mostly four pieces, each piece a number of some form.
    std::string NextAddress() {
        static const std::string pieces[] = {"",     "0",   "1",   "10",   "127",        "192",  "224",
                                             "255",  "256", "-1",  "+7",   "$ff",        "0x1F", "x9",
                                             "1234", " 12", "007", "0004", "2147483648", "\xff", "1 2"};
        const int count = std::discrete_distribution<int>({0, 1, 2, 20, 2, 1})(random_);
        // About one address in ten gets a leading blank and, drawn separately, one in ten a
        // trailing tab.
        std::string text = Number(0, 9) == 0 ? " " : "";
        for (int i = 0; i < count; ++i) {
            text += (i > 0 ? "." : "") +
                    pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random_)];
        }
        return text + (Number(0, 9) == 0 ? "\t" : "");
    }

    // Both ends are included, so Number(0, 9) == 0 is true for one draw in ten.
    int Number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::mt19937 random_;
};

// Every derived value of an address must be computable whatever it holds.
void QueryEverything(const TIPAddress& address) {
    (void)address.ClassNetmask();
    (void)address.NetmaskText();
    (void)address.Broadcast();
    (void)address.Network();
    (void)address.FirstHost();
    (void)address.LastHost();
    (void)address.HostCount();
    (void)TIPAddress::ToInteger(address.LastHostOctets());
}

TEST(HostileInput, AddressesEitherParseOrFailWithTheirOwnMessage) {
    TextSource source(1);
    int parsed = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string text = source.NextAddress();
        try {
            TIPAddress address(text);
            ++parsed;
            QueryEverything(address);
            try {
                // A refused netmask is caught here, because the outer handler compares the message
                // with the address text and would fail on the netmask's. Any other exception type
                // still fails the test.
                address.SetNetmask(source.NextAddress());
            } catch (const EIPAddress&) {}
            // A failed netmask leaves a mixture of old and new octets behind;
            // the queries must cope with that too.
            QueryEverything(address);
        } catch (const EIPAddress& error) {
            // what() is a C string, so a NUL in the text ends the message there.
            const std::string expected = "IP Address: (" + text + ") is not valid";
            ASSERT_STREQ(error.what(), expected.c_str());
        }
    }
    EXPECT_GT(parsed, 0);  // the source does produce valid addresses
}

TEST(HostileInput, IntegerConversionAgreesWithTheCLibrary) {
    // These two patterns are the accepted grammar: leading blanks but no tabs, one optional sign,
    // then digits to the very end. The hexadecimal form needs a prefix, so no text matches both.
    static const std::regex decimal(R"(^ *([+-]?)([0-9]+)$)");
    static const std::regex hexadecimal(R"(^ *([+-]?)(\$|0x|0X|x|X)([0-9a-fA-F]+)$)");
    TextSource source(2);
    for (int i = 0; i < kCases; ++i) {
        const std::string text = source.Next(6);
        std::int32_t value = 0;
        const bool converted = TIPAddress::TryStrToInt(text, value);

        std::smatch m;
        std::string digits;
        int base = 10;
        std::string sign;
        if (std::regex_match(text, m, decimal)) {
            sign = m[1];
            digits = m[2];
        } else if (std::regex_match(text, m, hexadecimal)) {
            sign = m[1];
            digits = m[3];
            base = 16;
        } else {
            // Text outside both patterns, such as a lone "$" or "1 ", must be refused.
            ASSERT_FALSE(converted) << '"' << text << '"';
            continue;
        }
        // strtoll reports overflow through errno and does not clear it on success, so an old value
        // would spoil the next check.
        errno = 0;
        const long long magnitude = std::strtoll(digits.c_str(), nullptr, base);
        // The sign is applied after the conversion, as the two limits differ: 2147483648 fits only
        // with a minus in front. "$fFfFfFfF" is 4294967295 and must be refused, not wrapped to -1.
        const bool fits = errno == 0 && (sign == "-" ? -magnitude >= INT32_MIN : magnitude <= INT32_MAX);
        ASSERT_EQ(converted, fits) << '"' << text << '"';
        if (fits) {
            ASSERT_EQ(value, sign == "-" ? -magnitude : magnitude) << '"' << text << '"';
        }
    }
}

TEST(HostileInput, FieldsJoinBackIntoTheirLine) {
    TextSource source(3);
    for (int i = 0; i < kCases; ++i) {
        const std::string line = source.Next(10);
        // Fields are one more than the commas, so an empty line still has one empty field.
        const int fields = 1 + static_cast<int>(std::count(line.begin(), line.end(), ','));
        std::string joined;
        for (int n = 1; n <= fields; ++n) joined += (n > 1 ? "," : "") + GetField(',', line, n);
        ASSERT_EQ(joined, line);
        ASSERT_EQ(GetField(',', line, fields + 1), "");
        // Field numbers start at 1; zero and negative ones give an empty text, like those past the
        // end.
        ASSERT_EQ(GetField(',', line, source.Number(-3, 0)), "");
        ASSERT_LE(StripQuotes(line).size(), line.size());
    }
}

TEST(HostileInput, LinesHoldNoBreaksAndLoseNoOtherByte) {
    TextSource source(4);
    for (int i = 0; i < kCases; ++i) {
        const std::string text = source.Next(10);
        // Reading stops at the first NUL. Without one, find gives npos and substr keeps the whole
        // text.
        const std::string beforeNul = text.substr(0, text.find('\0'));
        std::size_t kept = 0;
        for (const std::string& line : SplitLines(text)) {
            ASSERT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
            kept += line.size();
        }
        const auto breaks =
            std::count_if(beforeNul.begin(), beforeNul.end(), [](char c) { return c == '\r' || c == '\n'; });
        // Bytes are compared, not the number of lines, so the check does not depend on how "\r\n"
        // is split: "1\r\n9" has four bytes, two of them breaks, and must keep two.
        ASSERT_EQ(kept, beforeNul.size() - static_cast<std::size_t>(breaks));
    }
}

TEST(HostileInput, ManifestTextAlwaysGivesSections) {
    TextSource source(5);
    for (int i = 0; i < kCases; ++i) {
        for (const ManifestSection& section : ParseManifest(source.Next(30))) {
            for (const auto& entry : section.Entries) {
                // Names may repeat in a section, and the first one wins whatever its case. With
                // a=1 followed by A=9, both entries must look up as 1, so comparing with the
                // entry's own value would be wrong.
                const auto first = std::find_if(section.Entries.begin(), section.Entries.end(), [&](const auto& e) {
                    return SameTextIgnoringCase(e.first, entry.first);
                });
                // Asking with the lowered name also shows that the lookup ignores case.
                ASSERT_EQ(section.Value(LowerCase(entry.first)), first->second);
            }
            (void)section.Value(source.Next(3));
        }
    }
}

}  // namespace
}  // namespace tamrix
