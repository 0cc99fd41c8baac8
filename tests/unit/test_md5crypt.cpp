#include <crypt.h>
#include <gtest/gtest.h>

#include <string>

#include "md5crypt.h"

namespace {

using tamrix::EncodeCrypt64;
using tamrix::MD5Crypt;

// The C library's MD5-crypt string with an empty salt: "$1$$" + 22 characters.
std::string LibcMD5Crypt(const std::string& password) {
    crypt_data data{};
    const char* r = crypt_r(password.c_str(), "$1$", &data);
    return r ? r : "";
}

std::string Repeat(const std::string& unit, std::size_t n) {
    std::string s;
    while (s.size() < n) s += unit;
    return s.substr(0, n);
}

TEST(MD5Crypt, MatchesTheCLibraryForATableOfPasswords) {
    const std::string passwords[] = {
        "",
        "x",
        Repeat("abc", 15),
        Repeat("0123456789", 16),
        Repeat("Q", 17),
        Repeat("pass", 31),
        Repeat("pass", 32),
        Repeat("word", 33),
        Repeat("hunter2", 48),
        Repeat("hunter2", 63),
        Repeat("hunter2", 64),
        Repeat("hunter2", 65),
        Repeat("The quick brown fox. ", 500),
        "password",
        "  blanks around  ",
        "\t tab and blank",
        "caf\xe9 \xff\x80\xa0",
        "\xc3\xa9t\xc3\xa9",
    };
    for (const auto& pw : passwords) {
        const std::string expected = LibcMD5Crypt(pw);
        ASSERT_EQ(26u, expected.size()) << "crypt gave no MD5 result";
        ASSERT_EQ("$1$$", expected.substr(0, 4));
        const std::string ours = MD5Crypt(pw);
        EXPECT_EQ(expected.substr(4), ours) << pw.size() << "-byte password \"" << pw << '"';
        EXPECT_EQ(ours, MD5Crypt(pw)) << "not repeatable";
    }
}

TEST(MD5Crypt, EveryLengthUpTo140MatchesTheCLibrary) {
    // Covers the switch between the laid-out rounds and the general ones.
    std::string pw;
    for (int n = 0; n <= 140; ++n, pw += char('a' + n % 26))
        EXPECT_EQ(LibcMD5Crypt(pw).substr(4), MD5Crypt(pw)) << n << " bytes";
}

TEST(MD5Crypt, ResultIsTwentyTwoCryptAlphabetCharacters) {
    const std::string alphabet =
        "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (const char* pw : {"", "a", "$1$", "$$$$$$$$"}) {
        const std::string r = MD5Crypt(pw);
        EXPECT_EQ(22u, r.size());
        EXPECT_EQ(std::string::npos, r.find_first_not_of(alphabet)) << r;
    }
}

TEST(EncodeCrypt64, LeastSignificantSixBitsFirst) {
    EXPECT_EQ("", EncodeCrypt64(123, 0));
    EXPECT_EQ("....", EncodeCrypt64(0, 4));
    EXPECT_EQ("zzzz", EncodeCrypt64(0xFFFFFF, 4));
    EXPECT_EQ("/.", EncodeCrypt64(1, 2));
    EXPECT_EQ("./", EncodeCrypt64(64, 2));
    // 0x123456 = 0b000100 100011 010001 010110 → 22, 17, 35, 4
    EXPECT_EQ("KFX2", EncodeCrypt64(0x123456, 4));
    EXPECT_EQ("zz", EncodeCrypt64(0xFFFF, 2)) << "bits past the count are dropped";
}

}  // namespace
