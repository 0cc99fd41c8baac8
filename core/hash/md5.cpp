// SPDX-License-Identifier: GPL-3.0-or-later
#include "hash/md5.h"

#include <bit>
#include <cstring>

#include "hash/md5compress.h"

namespace tamrix {
namespace {

inline std::uint32_t LoadLE32(const std::uint8_t* p) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint32_t v;
        // memcpy allows p to have any alignment, which a cast to a word pointer would not.
        std::memcpy(&v, p, 4);
        return v;
    } else {
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    }
}

inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

// Keeps the state in registers from one block to the next.
inline void ProcessBlocks(std::uint32_t state[4], const std::uint8_t* data, std::size_t count) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (; count != 0; --count, data += 64)
        md5detail::Compress(a, b, c, d, [data](int i) { return LoadLE32(data + 4 * i); });
    state[0] = a;
    state[1] = b;
    state[2] = c;
    state[3] = d;
}

}  // namespace

// A plain memset just before the memory goes out of scope is a dead store the
// optimiser may drop; the empty asm that "reads" the memory keeps it.
void MD5WipeBytes(void* p, std::size_t n) {
#if defined(__GNUC__) || defined(__clang__)
    std::memset(p, 0, n);
    __asm__ __volatile__("" : : "r"(p) : "memory");
#else
    volatile std::uint8_t* v = static_cast<volatile std::uint8_t*>(p);
    while (n--) *v++ = 0;
#endif
}

void MD5InitContext(TMD5Context& context) {
    std::memcpy(context.State, kMD5InitialState, sizeof context.State);
    context.Count[0] = context.Count[1] = 0;
    std::memset(context.Buffer, 0, sizeof context.Buffer);
}

void MD5AddBytes(TMD5Context& context, const void* data, std::uint32_t length) {
    const std::uint8_t* in = static_cast<const std::uint8_t*>(data);
    // Count holds bits, so shifting by 3 gives bytes, and the low six bits of that are the fill
    // position in Buffer.
    std::uint32_t index = (context.Count[0] >> 3) & 63;

    const std::uint32_t low = context.Count[0] + (length << 3);
    // A sum smaller than before means the low word wrapped, so one is carried. The three bits that
    // the shift by 3 pushes out of length are added to the high word separately: 0x20000000 bytes
    // leave the low word unchanged and raise the high word by 1.
    if (low < context.Count[0]) ++context.Count[1];
    context.Count[0] = low;
    context.Count[1] += length >> 29;

    std::uint32_t room = 64 - index;
    std::uint32_t pos = 0;
    // With 60 bytes buffered and 200 added, room is 4: those complete the buffered block, three
    // blocks are then digested straight from the input, and the last 4 bytes go to the start of
    // Buffer.
    if (length >= room) {
        std::memcpy(context.Buffer + index, in, room);
        ProcessBlocks(context.State, context.Buffer, 1);
        pos = room;
        const std::uint32_t blocks = (length - pos) / 64;
        ProcessBlocks(context.State, in + pos, blocks);
        pos += blocks * 64;
        index = 0;
    }
    // What is left is always shorter than the free space in Buffer. The test also keeps memcpy
    // from being called when nothing is left, as with a length of 0.
    if (length > pos) std::memcpy(context.Buffer + index, in + pos, length - pos);
}

void MD5FinishDigest(TMD5Context& context, std::uint8_t digest[16]) {
    std::uint8_t bits[8];
    // The bit count is saved before padding, because the padding goes through MD5AddBytes and
    // raises Count as well.
    StoreLE32(bits, context.Count[0]);
    StoreLE32(bits + 4, context.Count[1]);

    static const std::uint8_t kPadding[64] = {0x80};
    const std::uint32_t index = (context.Count[0] >> 3) & 63;
    // Pads to byte 56 of a block, so that the 8 count bytes complete it and no data stays in
    // Buffer. At least one byte is always added: index 55 takes 1, index 56 takes 64, which is all
    // of kPadding.
    MD5AddBytes(context, kPadding, index < 56 ? 56 - index : 120 - index);
    MD5AddBytes(context, bits, 8);

    for (int i = 0; i < 4; ++i) StoreLE32(digest + 4 * i, context.State[i]);
    MD5WipeBytes(&context, sizeof context);
}

void MD5ProcessBlock(const std::uint8_t block[64], std::uint32_t state[4]) { ProcessBlocks(state, block, 1); }

// Works on the bare state: the caller sets the initial values and does any padding and counting. A
// count of 0 leaves the state unchanged.
void MD5ProcessBlocks(const std::uint8_t* blocks, std::size_t count, std::uint32_t state[4]) {
    ProcessBlocks(state, blocks, count);
}

}  // namespace tamrix
