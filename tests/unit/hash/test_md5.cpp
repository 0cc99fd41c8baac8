// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <openssl/evp.h>
#endif

#include <cstdio>
#include <string>
#include <vector>

#include "hash/md5.h"

namespace {

using tamrix::MD5AddBytes;
using tamrix::MD5FinishDigest;
using tamrix::MD5InitContext;
using tamrix::TMD5Context;

// Two lowercase digits for each byte, so a 16-byte digest gives 32 characters. The third place in
// buf is for the NUL that snprintf writes.
std::string Hex(const std::uint8_t* d, std::size_t n) {
    std::string s;
    char buf[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", d[i]);
        s += buf;
    }
    return s;
}

// Digest of data added in pieces of the given size (0: all in one piece).
std::string Digest(const std::string& data, std::size_t piece = 0) {
    TMD5Context context;
    MD5InitContext(context);
    // The step must never be 0, or the loop would not advance. Empty data makes it 1, but the loop
    // is then not entered and the digest is finished without one MD5AddBytes call.
    if (piece == 0) piece = data.size() ? data.size() : 1;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        // The last piece may be shorter: 65 bytes in pieces of 64 go in as 64 and then 1.
        const std::size_t n = std::min(piece, data.size() - at);
        MD5AddBytes(context, data.data() + at, std::uint32_t(n));
    }
    std::uint8_t digest[16];
    MD5FinishDigest(context, digest);
    return Hex(digest, 16);
}

// Repeatable filler from a linear congruential generator that wraps at 32 bits. The frozen digests
// depend on these constants and on taking the top byte of x, so changing either invalidates the
// table. The length does not enter the sequence: with one seed, a shorter result is a prefix of a
// longer one.
std::string Pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& ch : s) {
        x = x * 1664525u + 1013904223u;
        ch = char(x >> 24);
    }
    return s;
}

struct RfcCase {
    const char* message;
    const char* digest;
};

// The 62-character message leaves too little room for the padding in its first 64-byte block, and
// the 80-character one fills a block before the end; the others fit in one block with their
// padding.
const RfcCase kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, RfcSuiteInOnePieceAndByteByByte) {
    for (const auto& c : kRfcSuite) {
        EXPECT_EQ(c.digest, Digest(c.message)) << '"' << c.message << '"';
        EXPECT_EQ(c.digest, Digest(c.message, 1)) << '"' << c.message << "\" byte by byte";
    }
}

// Empty additions come before, between and after the real bytes, once with a null pointer, which
// must be accepted when the length is 0. The result has to be the digest of "abc".
TEST(MD5, AddingNothingChangesNothing) {
    TMD5Context context;
    MD5InitContext(context);
    MD5AddBytes(context, "", 0);
    MD5AddBytes(context, "ab", 2);
    MD5AddBytes(context, nullptr, 0);
    MD5AddBytes(context, "c", 1);
    MD5AddBytes(context, "", 0);
    std::uint8_t digest[16];
    MD5FinishDigest(context, digest);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(digest, 16));
}

// OpenSSL's digests of Pattern(length, seed), frozen so that a run without
// OpenSSL (the Windows build) checks the same answers; the Linux run derives
// every one anew. The padding boundaries, then prefixes of one long input.
struct KnownDigest {
    std::size_t length;
    unsigned seed;
    const char* digest;
};

// MD5 appends one byte 0x80, zeros and an 8-byte length. 55 bytes therefore fill one block exactly
// (55 + 1 + 8 = 64), while 56 need a second; 119 and 120 repeat this one block later.
const KnownDigest kOpenSSLDigests[] = {
    {55, 55, "08226483fbf4b6d30b85cbc4abe6562b"},    {56, 56, "2a9aeb2accb94d87f12e32e9cbd76cf8"},
    {57, 57, "95baa04f024144ddc7e3da07a31c2494"},    {63, 63, "a65751e9fdbfe139a57cb7441110c93c"},
    {64, 64, "e5f9c2bbcb8268310f9e42201ddb6ca9"},    {65, 65, "d7faec6b905add302ec33194154b8607"},
    {119, 119, "dfdf1f382f0e7ab5755696fcab51d2c6"},  {120, 120, "22e5ada5daa0a5c162debdbc4cfb671d"},
    {127, 127, "941081f9708a189fcdf332461af64b5f"},  {128, 128, "ba59530ff4896fc54a4fefad755d65cd"},
    {129, 129, "4c5ae7cc7656a6148df38780e148b745"},  {1000, 7, "815e2a53e8cebb5f0ef885db4a839bed"},
    {4095, 7, "3d6ada2a185455bb68ea854d1dbecd5c"},   {65537, 7, "dd64b1127cd7ed74f7c1c5383c1ccdbc"},
    {300001, 7, "faf61f00e99825099f9dd3dffb7d5641"}, {1 << 20, 7, "f7986370db63af55802c1b7408f73923"},
};

#if !defined(_WIN32)
// EVP_Digest returns 1 on success and sets n to the bytes written, so only that part of the larger
// buffer is turned into hex.
std::string OpenSSLDigest(const std::string& data) {
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EXPECT_EQ(1, EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr));
    return Hex(digest, n);
}

// On a mismatch the message is a complete table row with OpenSSL's digest, ready to be put into
// kOpenSSLDigests.
TEST(MD5, FrozenDigestsAreOpenSSLs) {
    for (const auto& k : kOpenSSLDigests)
        EXPECT_EQ(OpenSSLDigest(Pattern(k.length, k.seed)), k.digest)
            << "{" << k.length << ", " << k.seed << ", \"" << OpenSSLDigest(Pattern(k.length, k.seed)) << "\"},";
}
#endif

// With pieces of 7, for example, the tenth covers bytes 63 to 69, so one byte of it ends the first
// block and six begin the next.
TEST(MD5, PaddingBoundariesAndLongInputsInUnevenPiecesMatchOpenSSL) {
    for (const auto& k : kOpenSSLDigests) {
        const std::string data = Pattern(k.length, k.seed);
        EXPECT_EQ(k.digest, Digest(data)) << k.length << " bytes";
        // Pieces that straddle the 64-byte blocks every way.
        for (std::size_t piece : {1, 7, 61, 63, 64, 65, 1000, 4096 + 3})
            EXPECT_EQ(k.digest, Digest(data, piece)) << k.length << " bytes in pieces of " << piece;
    }
}

// The 15 bytes are less than a block, so they have to wait in the context until the digest is
// finished. The comparison covers the whole object, so any field that is added must be zeroed as
// well.
TEST(MD5, FinishingWipesTheContext) {
    TMD5Context context;
    MD5InitContext(context);
    MD5AddBytes(context, "secret password", 15);
    std::uint8_t digest[16];
    MD5FinishDigest(context, digest);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&context);
    EXPECT_EQ(std::vector<std::uint8_t>(sizeof context, 0), std::vector<std::uint8_t>(bytes, bytes + sizeof context));
}

}  // namespace
