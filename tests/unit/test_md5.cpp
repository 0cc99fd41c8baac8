/*
 * Checks the MD5 functions against the RFC 1321 test suite and against OpenSSL's own digest of the
 * same data. Digest takes a context through its required order, initialise, add any number of
 * times, finish, and can cut the input into pieces, so that the buffering between calls is tested
 * as well as the result. Inputs come from a repeatable generator, and digests are compared as
 * lowercase hex. The last test looks at the context's memory after finishing.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "md5.h"

namespace {

using tamrix::MD5AddBytes;
using tamrix::MD5FinishDigest;
using tamrix::MD5InitContext;
using tamrix::TMD5Context;

std::string Hex(const std::uint8_t* d, std::size_t n) {
    std::string s;
    // Two hex digits and the terminating zero that snprintf writes.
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
    // The step must not be zero, or the loop would never advance; empty data skip the loop and are
    // finished with nothing added.
    if (piece == 0) piece = data.size() ? data.size() : 1;
    for (std::size_t at = 0; at < data.size(); at += piece) {
        // The last piece is whatever remains: 1000 bytes in pieces of 63 make 15 full pieces and
        // one of 55.
        const std::size_t n = std::min(piece, data.size() - at);
        MD5AddBytes(context, data.data() + at, std::uint32_t(n));
    }
    std::uint8_t digest[16];
    MD5FinishDigest(context, digest);
    return Hex(digest, 16);
}

std::string OpenSSLDigest(const std::string& data) {
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EXPECT_EQ(1, EVP_Digest(data.data(), data.size(), digest, &n, EVP_md5(), nullptr));
    return Hex(digest, n);
}

std::string Pattern(std::size_t n, unsigned seed) {
    std::string s(n, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& ch : s) {
        x = x * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods. The same length and seed always give the same bytes.
        ch = char(x >> 24);
    }
    return s;
}

struct RfcCase {
    const char* message;
    const char* digest;
};

const RfcCase kRfcSuite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, RfcSuiteInOnePieceAndByteByByte) {
    for (const auto& c : kRfcSuite) {
        EXPECT_EQ(c.digest, Digest(c.message)) << '"' << c.message << '"';
        EXPECT_EQ(c.digest, Digest(c.message, 1)) << '"' << c.message << "\" byte by byte";
    }
}

TEST(MD5, AddingNothingChangesNothing) {
    TMD5Context context;
    MD5InitContext(context);
    // Empty additions stand before, between and after the real ones, once with a null pointer, and
    // the digest must still be that of "abc".
    MD5AddBytes(context, "", 0);
    MD5AddBytes(context, "ab", 2);
    MD5AddBytes(context, nullptr, 0);
    MD5AddBytes(context, "c", 1);
    MD5AddBytes(context, "", 0);
    std::uint8_t digest[16];
    MD5FinishDigest(context, digest);
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Hex(digest, 16));
}

TEST(MD5, PaddingBoundariesMatchOpenSSL) {
    // Padding adds at least 9 bytes, a marker and an 8-byte length. 55 bytes therefore just fill
    // one 64-byte block, while 56 need a second; 119 and 120 are the same edge one block later.
    for (std::size_t n : {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129}) {
        const std::string data = Pattern(n, unsigned(n));
        const std::string expected = OpenSSLDigest(data);
        EXPECT_EQ(expected, Digest(data)) << n << " bytes";
        EXPECT_EQ(expected, Digest(data, 1)) << n << " bytes, byte by byte";
    }
}

TEST(MD5, LongInputsInUnevenPiecesMatchOpenSSL) {
    const std::string data = Pattern(1 << 20, 7);
    const std::string expected = OpenSSLDigest(data);
    // 0 means one piece. Sizes such as 7, 63 and 65 do not divide the 64-byte block, so the pieces
    // begin at shifting places within it.
    for (std::size_t piece : {0, 1, 7, 63, 64, 65, 1000, 4096 + 3})
        EXPECT_EQ(expected, Digest(data, piece)) << "pieces of " << piece;
    for (std::size_t n : {1000, 4095, 65537, 300001}) {
        const std::string part = data.substr(0, n);
        EXPECT_EQ(OpenSSLDigest(part), Digest(part, 61)) << n << " bytes";
    }
}

TEST(MD5, FinishingWipesTheContext) {
    TMD5Context context;
    MD5InitContext(context);
    MD5AddBytes(context, "secret password", 15);
    std::uint8_t digest[16];
    MD5FinishDigest(context, digest);
    // The whole object is read as raw bytes, so a member added to the context must be covered by
    // the wipe too.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&context);
    EXPECT_EQ(std::vector<std::uint8_t>(sizeof context, 0),
              std::vector<std::uint8_t>(bytes, bytes + sizeof context));
}

}  // namespace
