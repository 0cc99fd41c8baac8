// SPDX-License-Identifier: GPL-3.0-or-later
// The MD5 message digest of RFC 1321, with the classic incremental interface:
// start a context, add bytes in any number of pieces, finish.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tamrix {

struct TMD5Context {
    std::uint32_t State[4];   // the running digest A, B, C, D
    std::uint32_t Count[2];   // message bits added so far, low word first
    std::uint8_t Buffer[64];  // the bytes of the block not yet complete
};

constexpr std::uint32_t kMD5InitialState[4] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};

void MD5InitContext(TMD5Context& context);

// Any length, 0 included, may be added at any time before finishing.
void MD5AddBytes(TMD5Context& context, const void* data, std::uint32_t length);

// Writes the 16 digest bytes (A, B, C, D, each least significant byte first)
// and then zeroes the whole context: it must be started again before reuse.
void MD5FinishDigest(TMD5Context& context, std::uint8_t digest[16]);

// The compression step over one 64-byte block.
void MD5ProcessBlock(const std::uint8_t block[64], std::uint32_t state[4]);

// The compression step over count consecutive 64-byte blocks.
void MD5ProcessBlocks(const std::uint8_t* blocks, std::size_t count, std::uint32_t state[4]);

// Zeroes memory that held key material, in a way the optimiser cannot drop.
void MD5WipeBytes(void* p, std::size_t n);

}  // namespace tamrix
