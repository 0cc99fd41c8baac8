// SPDX-License-Identifier: GPL-3.0-or-later
// The MD5 compression step, inlined where the message words come from
// somewhere other than a byte buffer (the MD5-crypt rounds build theirs in
// registers). Used only by the md5 and md5crypt units.
#pragma once

#include <bit>
#include <cstdint>

namespace tamrix::md5detail {

// Inlined at every use even where the optimiser would not: only then do the
// word indices become constants and the words of a call site registers.
#if defined(__GNUC__) || defined(__clang__)
#define MD5_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define MD5_ALWAYS_INLINE inline
#endif

// One step: a := b + ((a + f(b, c, d) + word + constant) <<< s). The word and
// the constant are added first because they do not depend on the previous
// step; G is written as a sum of two disjoint masks so that its halves can be
// added independently. Both keep the chain from step to step short.
#define MD5_F(a, b, c, d, x, s, k)  \
    a += (x) + (k);                 \
    a += (((c) ^ (d)) & (b)) ^ (d); \
    a = std::rotl(a, s) + (b);
#define MD5_G(a, b, c, d, x, s, k) \
    a += (x) + (k);                \
    a += (c) & ~(d);               \
    a += (b) & (d);                \
    a = std::rotl(a, s) + (b);
#define MD5_H(a, b, c, d, x, s, k) \
    a += (x) + (k);                \
    a += (b) ^ (c) ^ (d);          \
    a = std::rotl(a, s) + (b);
#define MD5_I(a, b, c, d, x, s, k) \
    a += (x) + (k);                \
    a += ((b) | ~(d)) ^ (c);       \
    a = std::rotl(a, s) + (b);

// The first sixteen steps are named: the MD5-crypt rounds run a block's
// opening steps ahead of time when their words are known in advance.
inline constexpr std::uint32_t kRound1Sine[16] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u};
inline constexpr int kRound1Shift[4] = {7, 12, 17, 22};

// Runs the first count (at most 16) steps of a block on v = A, B, C, D, all
// of whose words are given: a block can then be finished by CompressFrom.
inline void RunOpeningSteps(std::uint32_t v[4], const std::uint32_t* words, int count) {
    for (int k = 0; k < count; ++k) {
        std::uint32_t& a = v[(4 - k % 4) % 4];
        const std::uint32_t b = v[(5 - k % 4) % 4], c = v[(6 - k % 4) % 4], d = v[(7 - k % 4) % 4];
        a += words[k] + kRound1Sine[k];
        a += ((c ^ d) & b) ^ d;
        a = std::rotl(a, kRound1Shift[k % 4]) + b;
    }
}

// Finishes a block whose first start steps (0 to 15) have been run already:
// a, b, c, d hold the state after them and a0, b0, c0, d0 the state the block
// began from, which the block's result is added to. words(i) gives message
// word i (0..15) as a number.
template <class Words>
MD5_ALWAYS_INLINE void CompressFrom(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                                    const std::uint32_t a0, const std::uint32_t b0, const std::uint32_t c0,
                                    const std::uint32_t d0, const Words& words, int start) {
#define X(i) words(i)

    switch (start) {
        case 0: MD5_F(a, b, c, d, X(0), kRound1Shift[0], kRound1Sine[0]) [[fallthrough]];
        case 1: MD5_F(d, a, b, c, X(1), kRound1Shift[1], kRound1Sine[1]) [[fallthrough]];
        case 2: MD5_F(c, d, a, b, X(2), kRound1Shift[2], kRound1Sine[2]) [[fallthrough]];
        case 3: MD5_F(b, c, d, a, X(3), kRound1Shift[3], kRound1Sine[3]) [[fallthrough]];
        case 4: MD5_F(a, b, c, d, X(4), kRound1Shift[0], kRound1Sine[4]) [[fallthrough]];
        case 5: MD5_F(d, a, b, c, X(5), kRound1Shift[1], kRound1Sine[5]) [[fallthrough]];
        case 6: MD5_F(c, d, a, b, X(6), kRound1Shift[2], kRound1Sine[6]) [[fallthrough]];
        case 7: MD5_F(b, c, d, a, X(7), kRound1Shift[3], kRound1Sine[7]) [[fallthrough]];
        case 8: MD5_F(a, b, c, d, X(8), kRound1Shift[0], kRound1Sine[8]) [[fallthrough]];
        case 9: MD5_F(d, a, b, c, X(9), kRound1Shift[1], kRound1Sine[9]) [[fallthrough]];
        case 10: MD5_F(c, d, a, b, X(10), kRound1Shift[2], kRound1Sine[10]) [[fallthrough]];
        case 11: MD5_F(b, c, d, a, X(11), kRound1Shift[3], kRound1Sine[11]) [[fallthrough]];
        case 12: MD5_F(a, b, c, d, X(12), kRound1Shift[0], kRound1Sine[12]) [[fallthrough]];
        case 13: MD5_F(d, a, b, c, X(13), kRound1Shift[1], kRound1Sine[13]) [[fallthrough]];
        case 14: MD5_F(c, d, a, b, X(14), kRound1Shift[2], kRound1Sine[14]) [[fallthrough]];
        case 15: MD5_F(b, c, d, a, X(15), kRound1Shift[3], kRound1Sine[15]) break;
        default: break;
    }

    MD5_G(a, b, c, d, X(1), 5, 0xf61e2562u)
    MD5_G(d, a, b, c, X(6), 9, 0xc040b340u)
    MD5_G(c, d, a, b, X(11), 14, 0x265e5a51u)
    MD5_G(b, c, d, a, X(0), 20, 0xe9b6c7aau)
    MD5_G(a, b, c, d, X(5), 5, 0xd62f105du)
    MD5_G(d, a, b, c, X(10), 9, 0x02441453u)
    MD5_G(c, d, a, b, X(15), 14, 0xd8a1e681u)
    MD5_G(b, c, d, a, X(4), 20, 0xe7d3fbc8u)
    MD5_G(a, b, c, d, X(9), 5, 0x21e1cde6u)
    MD5_G(d, a, b, c, X(14), 9, 0xc33707d6u)
    MD5_G(c, d, a, b, X(3), 14, 0xf4d50d87u)
    MD5_G(b, c, d, a, X(8), 20, 0x455a14edu)
    MD5_G(a, b, c, d, X(13), 5, 0xa9e3e905u)
    MD5_G(d, a, b, c, X(2), 9, 0xfcefa3f8u)
    MD5_G(c, d, a, b, X(7), 14, 0x676f02d9u)
    MD5_G(b, c, d, a, X(12), 20, 0x8d2a4c8au)

    MD5_H(a, b, c, d, X(5), 4, 0xfffa3942u)
    MD5_H(d, a, b, c, X(8), 11, 0x8771f681u)
    MD5_H(c, d, a, b, X(11), 16, 0x6d9d6122u)
    MD5_H(b, c, d, a, X(14), 23, 0xfde5380cu)
    MD5_H(a, b, c, d, X(1), 4, 0xa4beea44u)
    MD5_H(d, a, b, c, X(4), 11, 0x4bdecfa9u)
    MD5_H(c, d, a, b, X(7), 16, 0xf6bb4b60u)
    MD5_H(b, c, d, a, X(10), 23, 0xbebfbc70u)
    MD5_H(a, b, c, d, X(13), 4, 0x289b7ec6u)
    MD5_H(d, a, b, c, X(0), 11, 0xeaa127fau)
    MD5_H(c, d, a, b, X(3), 16, 0xd4ef3085u)
    MD5_H(b, c, d, a, X(6), 23, 0x04881d05u)
    MD5_H(a, b, c, d, X(9), 4, 0xd9d4d039u)
    MD5_H(d, a, b, c, X(12), 11, 0xe6db99e5u)
    MD5_H(c, d, a, b, X(15), 16, 0x1fa27cf8u)
    MD5_H(b, c, d, a, X(2), 23, 0xc4ac5665u)

    MD5_I(a, b, c, d, X(0), 6, 0xf4292244u)
    MD5_I(d, a, b, c, X(7), 10, 0x432aff97u)
    MD5_I(c, d, a, b, X(14), 15, 0xab9423a7u)
    MD5_I(b, c, d, a, X(5), 21, 0xfc93a039u)
    MD5_I(a, b, c, d, X(12), 6, 0x655b59c3u)
    MD5_I(d, a, b, c, X(3), 10, 0x8f0ccc92u)
    MD5_I(c, d, a, b, X(10), 15, 0xffeff47du)
    MD5_I(b, c, d, a, X(1), 21, 0x85845dd1u)
    MD5_I(a, b, c, d, X(8), 6, 0x6fa87e4fu)
    MD5_I(d, a, b, c, X(15), 10, 0xfe2ce6e0u)
    MD5_I(c, d, a, b, X(6), 15, 0xa3014314u)
    MD5_I(b, c, d, a, X(13), 21, 0x4e0811a1u)
    MD5_I(a, b, c, d, X(4), 6, 0xf7537e82u)
    MD5_I(d, a, b, c, X(11), 10, 0xbd3af235u)
    MD5_I(c, d, a, b, X(2), 15, 0x2ad7d2bbu)
    MD5_I(b, c, d, a, X(9), 21, 0xeb86d391u)
#undef X
    a += a0;
    b += b0;
    c += c0;
    d += d0;
}

// One whole block; the result is added to a, b, c, d.
template <class Words>
MD5_ALWAYS_INLINE void Compress(std::uint32_t& a, std::uint32_t& b, std::uint32_t& c, std::uint32_t& d,
                                const Words& words) {
    CompressFrom(a, b, c, d, a, b, c, d, words, 0);
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I
#undef MD5_ALWAYS_INLINE

}  // namespace tamrix::md5detail
