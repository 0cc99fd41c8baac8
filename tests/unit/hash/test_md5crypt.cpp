// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <crypt.h>
#endif

#include <iterator>
#include <string>

#include "hash/md5crypt.h"
#include "md5crypt_known_answers.h"

namespace {

using tamrix::EncodeCrypt64;
using tamrix::MD5Crypt;

#if !defined(_WIN32)
// The C library's MD5-crypt string with an empty salt: "$1$$" + 22 characters.
std::string LibcMD5Crypt(const std::string& password) {
    // crypt_r needs its data zeroed before the first use, and the result may point into it, so the
    // string is copied out before data goes away. A null result becomes "", which the size check
    // in the test catches.
    crypt_data data{};
    const char* r = crypt_r(password.c_str(), "$1$", &data);
    return r ? r : "";
}

TEST(MD5Crypt, FrozenAnswersAreTheCLibrarys) {
    for (const auto& k : tamrix::test::kCryptPasswords) {
        const std::string expected = LibcMD5Crypt(tamrix::test::PasswordOf(k));
        // These assertions stop the test, because substr(4) on an empty result would throw. 26 is
        // the 4-character prefix plus the 22 of the hash.
        ASSERT_EQ(26u, expected.size()) << "crypt gave no MD5 result";
        ASSERT_EQ("$1$$", expected.substr(0, 4));
        EXPECT_EQ(expected.substr(4), k.hash)
            << "{\"" << k.unit << "\", " << k.length << ", \"" << expected.substr(4) << "\"},";
    }
    // The index is also the password's length, so the order of the table's entries matters.
    for (std::size_t n = 0; n < std::size(tamrix::test::kCryptByLength); ++n) {
        const std::string expected = LibcMD5Crypt(tamrix::test::LengthPassword(n)).substr(4);
        EXPECT_STREQ(expected.c_str(), tamrix::test::kCryptByLength[n]) << "\"" << expected << "\",  // " << n;
    }
}
#endif

TEST(MD5Crypt, MatchesTheCLibraryForATableOfPasswords) {
    // Hashing the same password twice shows up any state that one call leaves behind for the next.
    for (const auto& k : tamrix::test::kCryptPasswords) {
        const std::string pw = tamrix::test::PasswordOf(k);
        const std::string ours = MD5Crypt(pw);
        EXPECT_EQ(k.hash, ours) << pw.size() << "-byte password \"" << pw << '"';
        EXPECT_EQ(ours, MD5Crypt(pw)) << "not repeatable";
    }
}

TEST(MD5Crypt, EveryLengthUpTo140MatchesTheCLibrary) {
    // Covers the switch between the laid-out rounds and the general ones.
    for (std::size_t n = 0; n < std::size(tamrix::test::kCryptByLength); ++n)
        EXPECT_EQ(tamrix::test::kCryptByLength[n], MD5Crypt(tamrix::test::LengthPassword(n))) << n << " bytes";
}

// 128 bits at six to a character need 22 characters. '$' is not in the alphabet, so a password or
// prefix copied into the result would be noticed.
TEST(MD5Crypt, ResultIsTwentyTwoCryptAlphabetCharacters) {
    const std::string alphabet = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (const char* pw : {"", "a", "$1$", "$$$$$$$$"}) {
        const std::string r = MD5Crypt(pw);
        EXPECT_EQ(22u, r.size());
        EXPECT_EQ(std::string::npos, r.find_first_not_of(alphabet)) << r;
    }
}

TEST(EncodeCrypt64, LeastSignificantSixBitsFirst) {
    // The second argument is the number of characters, so 0 gives an empty string whatever the
    // value.
    EXPECT_EQ("", EncodeCrypt64(123, 0));
    EXPECT_EQ("....", EncodeCrypt64(0, 4));
    EXPECT_EQ("zzzz", EncodeCrypt64(0xFFFFFF, 4));
    EXPECT_EQ("/.", EncodeCrypt64(1, 2));
    // 64 has its low six bits clear, giving '.', and the next six hold 1, giving '/'.
    EXPECT_EQ("./", EncodeCrypt64(64, 2));
    // 0x123456 = 0b000100 100011 010001 010110 → 22, 17, 35, 4
    EXPECT_EQ("KFX2", EncodeCrypt64(0x123456, 4));
    // Two characters hold 12 of the 16 set bits; the upper four are lost.
    EXPECT_EQ("zz", EncodeCrypt64(0xFFFF, 2)) << "bits past the count are dropped";
}

}  // namespace
