/*
 * Computes MD5 digests, either from a stream of bytes or from whole blocks prepared by the caller.
 * A stream starts with MD5InitContext, goes through MD5AddBytes in pieces of whatever size, and
 * ends in MD5FinishDigest, which pads, writes the digest and wipes the context; the context must
 * be initialised again before its next use. The context carries the chaining state, a bit count
 * and a buffer for the bytes that do not yet fill a 64-byte block. Both ways end in ProcessBlocks,
 * which alone changes the chaining state once it has been set up.
 */
#include "md5.h"

#include <bit>
#include <cstring>

namespace tamrix {
namespace {

// Reads four bytes as a little-endian word on either kind of machine: 01 02 03 04 gives
// 0x04030201. The memcpy allows p to have no particular alignment, which matters because
// MD5AddBytes passes pointers straight into the caller's data.
inline std::uint32_t LoadLE32(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }
}

inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// One step: a := b + ((a + f(b, c, d) + word + constant) <<< s). The word and
// the constant are added first because they do not depend on the previous
// step; G is written as a sum of two disjoint masks so that its halves can be
// added independently. Both keep the chain from step to step short.
#define MD5_F(a, b, c, d, x, s, k)          \
    a += (x) + (k);                         \
    a += (((c) ^ (d)) & (b)) ^ (d);         \
    a = std::rotl(a, s) + (b);
#define MD5_G(a, b, c, d, x, s, k)          \
    a += (x) + (k);                         \
    a += (c) & ~(d);                        \
    a += (b) & (d);                         \
    a = std::rotl(a, s) + (b);
#define MD5_H(a, b, c, d, x, s, k)          \
    a += (x) + (k);                         \
    a += (b) ^ (c) ^ (d);                   \
    a = std::rotl(a, s) + (b);
#define MD5_I(a, b, c, d, x, s, k)          \
    a += (x) + (k);                         \
    a += ((b) | ~(d)) ^ (c);                \
    a = std::rotl(a, s) + (b);

// Runs the compression over count consecutive blocks, keeping the state in
// registers from one block to the next.
inline void ProcessBlocks(std::uint32_t state[4], const std::uint8_t* data, std::size_t count) {
    // The state is copied into locals and written back after the last block, so a count of 0
    // leaves it unchanged.
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; count != 0; --count, data += 64) {
        const std::uint8_t* p = data;
#define X(i) LoadLE32(p + 4 * (i))
        // The values from before the block are kept because they are added back after the 64
        // steps; the sums are the starting values of the next block.
        const std::uint32_t a0 = a, b0 = b, c0 = c, d0 = d;

        // The values stay where they are and the argument names rotate instead: each step updates
        // the variable listed first, in the order a, d, c, b. After four steps the roles are back
        // in place, so the order of these lines is part of the algorithm.
        MD5_F(a, b, c, d, X(0), 7, 0xd76aa478u)
        MD5_F(d, a, b, c, X(1), 12, 0xe8c7b756u)
        MD5_F(c, d, a, b, X(2), 17, 0x242070dbu)
        MD5_F(b, c, d, a, X(3), 22, 0xc1bdceeeu)
        MD5_F(a, b, c, d, X(4), 7, 0xf57c0fafu)
        MD5_F(d, a, b, c, X(5), 12, 0x4787c62au)
        MD5_F(c, d, a, b, X(6), 17, 0xa8304613u)
        MD5_F(b, c, d, a, X(7), 22, 0xfd469501u)
        MD5_F(a, b, c, d, X(8), 7, 0x698098d8u)
        MD5_F(d, a, b, c, X(9), 12, 0x8b44f7afu)
        MD5_F(c, d, a, b, X(10), 17, 0xffff5bb1u)
        MD5_F(b, c, d, a, X(11), 22, 0x895cd7beu)
        MD5_F(a, b, c, d, X(12), 7, 0x6b901122u)
        MD5_F(d, a, b, c, X(13), 12, 0xfd987193u)
        MD5_F(c, d, a, b, X(14), 17, 0xa679438eu)
        MD5_F(b, c, d, a, X(15), 22, 0x49b40821u)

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
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

}  // namespace

// A plain memset just before the memory goes out of scope is a dead store the
// optimiser may drop; the empty asm that "reads" the memory keeps it.
void MD5WipeBytes(void* p, std::size_t n) {
#if defined(__GNUC__) || defined(__clang__)
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
#else
    // Other compilers get no asm barrier; writes through a volatile pointer must all be carried
    // out, so the loop cannot be dropped.
    volatile std::uint8_t* v = static_cast<volatile std::uint8_t*>(p);
    while (n--) *v++ = 0;
#endif
}

void MD5InitContext(TMD5Context& context) {
    std::memcpy(context.State, kMD5InitialState, sizeof context.State);
    // Count is one 64-bit number of message bits, low half first.
    context.Count[0] = context.Count[1] = 0;
    std::memset(context.Buffer, 0, sizeof context.Buffer);
}

void MD5AddBytes(TMD5Context& context, const void* data, std::uint32_t length) {
    const std::uint8_t* in = static_cast<const std::uint8_t*>(data);
    // The fill level of the buffer is not stored but derived from the bit count: 592 bits are 74
    // bytes, so 10 bytes are waiting.
    std::uint32_t index = (context.Count[0] >> 3) & 63;

    const std::uint32_t low = context.Count[0] + (length << 3);
    // A sum smaller than one of its terms has wrapped, so a carry goes into the high half. The
    // shift by 3 also loses the top three bits of length, which are added below: 0x20000000 bytes
    // add 0 to the low half and 1 to the high half.
    if (low < context.Count[0]) ++context.Count[1];
    context.Count[0] = low;
    context.Count[1] += length >> 29;

    std::uint32_t room = 64 - index;
    std::uint32_t pos = 0;
    // With 10 bytes waiting and 150 arriving, room is 54: those complete the buffered block, one
    // further block is taken directly from the input, and the last 32 bytes go to the front of the
    // buffer. A full buffer is compressed at once, so fewer than 64 bytes wait between calls.
    if (length >= room) {
        std::memcpy(context.Buffer + index, in, room);
        ProcessBlocks(context.State, context.Buffer, 1);
        pos = room;
        const std::uint32_t blocks = (length - pos) / 64;
        ProcessBlocks(context.State, in + pos, blocks);
        pos += blocks * 64;
        index = 0;
    }
    // The test also keeps memcpy from being called for an empty input, whose data pointer is then
    // never used.
    if (length > pos) std::memcpy(context.Buffer + index, in + pos, length - pos);
}

void MD5FinishDigest(TMD5Context& context, std::uint8_t digest[16]) {
    std::uint8_t bits[8];
    // The length must be saved before padding, because MD5AddBytes counts the padding bytes too.
    StoreLE32(bits, context.Count[0]);
    StoreLE32(bits + 4, context.Count[1]);

    static const std::uint8_t kPadding[64] = {0x80};
    const std::uint32_t index = (context.Count[0] >> 3) & 63;
    // Padding fills the block up to byte 56, leaving 8 bytes for the length, and is at least one
    // byte long. An index of 10 takes 46 bytes; an index of 60 has no room left for the length and
    // takes 60, running on to byte 56 of the next block.
    MD5AddBytes(context, kPadding, index < 56 ? 56 - index : 120 - index);
    // These 8 bytes complete the block, so this call runs the last compression and the state is
    // final.
    MD5AddBytes(context, bits, 8);

    for (int i = 0; i < 4; ++i) StoreLE32(digest + 4 * i, context.State[i]);
    MD5WipeBytes(&context, sizeof context);
}

// Compression only: no padding and no counting, so the caller must supply a padded message and a
// starting state.
void MD5ProcessBlock(const std::uint8_t block[64], std::uint32_t state[4]) {
    ProcessBlocks(state, block, 1);
}

void MD5ProcessBlocks(const std::uint8_t* blocks, std::size_t count, std::uint32_t state[4]) {
    ProcessBlocks(state, blocks, count);
}

}  // namespace tamrix
