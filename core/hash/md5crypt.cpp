// SPDX-License-Identifier: GPL-3.0-or-later
#include "hash/md5crypt.h"

#include <cstring>

#include "hash/md5.h"
#include "hash/md5compress.h"

namespace tamrix {
namespace {

constexpr char kCryptAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr char kMagic[] = "$1$";
constexpr int kRounds = 1000;

char* EncodeInto(char* out, std::uint32_t value, int count) {
    for (; count > 0; --count, value >>= 6) *out++ = kCryptAlphabet[value & 63];
    return out;
}

void StoreDigest(const std::uint32_t state[4], std::uint8_t digest[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) digest[4 * i + j] = std::uint8_t(state[i] >> (8 * j));
}

// The digest before the 1000 rounds. The salt is always empty, so every
// "add the salt" of the construction adds nothing.
void InitialDigest(const std::uint8_t* pw, std::uint32_t len, std::uint8_t digest[16]) {
    TMD5Context alternate;
    MD5InitContext(alternate);
    MD5AddBytes(alternate, pw, len);
    MD5AddBytes(alternate, pw, len);
    MD5FinishDigest(alternate, digest);

    TMD5Context main;
    MD5InitContext(main);
    MD5AddBytes(main, pw, len);
    MD5AddBytes(main, kMagic, 3);
    for (std::uint32_t n = len; n > 0;) {
        const std::uint32_t piece = n > 16 ? 16 : n;
        MD5AddBytes(main, digest, piece);
        n -= piece;
    }
    const std::uint8_t zero = 0;
    for (std::uint32_t i = len; i != 0; i >>= 1) MD5AddBytes(main, (i & 1) ? &zero : pw, 1);
    MD5FinishDigest(main, digest);
}

// Round r digests one of four messages, chosen by whether r is odd and
// whether r is a multiple of 7:
//   even: digest, password, [password]      odd: password, [password], digest
// For passwords up to kLaidOutMax bytes each message is laid out once per
// call as padded message words, and a round only shifts the previous digest
// into its place. The digest stays in the form of the four state words, so no
// round goes through bytes: a digest byte string read as little-endian words
// is exactly the state.
constexpr std::uint32_t kLaidOutMax = 64;
constexpr std::size_t kLayoutBlocks = (2 * kLaidOutMax + 16 + 1 + 8 + 63) / 64;

struct TRoundLayout {
    std::uint32_t Words[16 * kLayoutBlocks];
    std::uint32_t DigestWord;   // first word the digest touches
    std::uint32_t DigestShift;  // bit position of the digest in that word
    std::uint32_t KeepLow;      // the message bits below the digest in that word
    std::uint32_t KeepHigh;     // the message bits after the digest in the fifth word
    std::uint32_t Blocks;       // padded length in blocks
    // The blocks wholly before the digest do not change from round to round:
    // they are compressed once, and a round starts after them, from
    // StartState. Likewise the opening steps of that block whose words lie
    // before the digest: a round starts after them, from OpenedState.
    std::uint32_t FirstBlock;
    std::uint32_t StartState[4];
    int OpenSteps;
    std::uint32_t OpenedState[4];
};

void LayOut(TRoundLayout& layout, const std::uint8_t* pw, std::uint32_t len, bool odd, bool twice) {
    std::uint8_t m[64 * kLayoutBlocks] = {};
    const std::uint32_t pwBytes = twice ? 2 * len : len;
    const std::uint32_t total = pwBytes + 16;
    const std::uint32_t pwAt = odd ? 0 : 16;
    std::memcpy(m + pwAt, pw, len);
    if (twice) std::memcpy(m + pwAt + len, pw, len);
    const std::uint32_t digestAt = odd ? pwBytes : 0;
    m[total] = 0x80;
    layout.Blocks = (total + 1 + 8 + 63) / 64;  // 0x80, then the bit count
    const std::uint64_t bits = std::uint64_t(total) * 8;
    for (int i = 0; i < 8; ++i) m[layout.Blocks * 64 - 8 + i] = std::uint8_t(bits >> (8 * i));

    for (std::size_t w = 0; w < 16 * kLayoutBlocks; ++w)
        layout.Words[w] = std::uint32_t(m[4 * w]) | std::uint32_t(m[4 * w + 1]) << 8 |
                          std::uint32_t(m[4 * w + 2]) << 16 | std::uint32_t(m[4 * w + 3]) << 24;
    layout.DigestWord = digestAt / 4;
    layout.DigestShift = 8 * (digestAt % 4);
    const std::uint32_t lowMask = layout.DigestShift ? (1u << layout.DigestShift) - 1 : 0;
    layout.KeepLow = layout.Words[layout.DigestWord] & lowMask;
    layout.KeepHigh = layout.DigestShift ? layout.Words[layout.DigestWord + 4] & ~lowMask : 0;

    layout.FirstBlock = digestAt / 64;
    std::uint32_t a = kMD5InitialState[0], b = kMD5InitialState[1], c = kMD5InitialState[2], d = kMD5InitialState[3];
    for (std::uint32_t blk = 0; blk < layout.FirstBlock; ++blk) {
        const std::uint32_t* w = layout.Words + 16 * blk;
        md5detail::Compress(a, b, c, d, [w](int i) { return w[i]; });
    }
    layout.StartState[0] = a;
    layout.StartState[1] = b;
    layout.StartState[2] = c;
    layout.StartState[3] = d;
    layout.OpenSteps = int(layout.DigestWord % 16);
    std::memcpy(layout.OpenedState, layout.StartState, sizeof layout.OpenedState);
    md5detail::RunOpeningSteps(layout.OpenedState, layout.Words + 16 * layout.FirstBlock, layout.OpenSteps);
    MD5WipeBytes(m, sizeof m);
}

void RunRoundsLaidOut(const std::uint8_t* pw, std::uint32_t len, std::uint8_t digest[16]) {
    TRoundLayout layouts[4];
    for (int k = 0; k < 4; ++k) LayOut(layouts[k], pw, len, k & 1, k & 2);

    std::uint32_t s[4];
    for (int i = 0; i < 4; ++i)
        s[i] = std::uint32_t(digest[4 * i]) | std::uint32_t(digest[4 * i + 1]) << 8 |
               std::uint32_t(digest[4 * i + 2]) << 16 | std::uint32_t(digest[4 * i + 3]) << 24;

    for (int r = 0; r < kRounds; ++r) {
        TRoundLayout& l = layouts[(r & 1) | (r % 7 != 0 ? 2 : 0)];
        std::uint32_t a, b, c, d;
        if (!(r & 1)) {
            // The digest opens the message: its words come straight from the
            // registers and the first block starts from the constant initial
            // state.
            a = kMD5InitialState[0], b = kMD5InitialState[1], c = kMD5InitialState[2], d = kMD5InitialState[3];
            const std::uint32_t* x = l.Words;
            md5detail::Compress(a, b, c, d, [x, &s](int i) { return i < 4 ? s[i] : x[i]; });
            for (std::uint32_t blk = 1; blk < l.Blocks; ++blk) {
                const std::uint32_t* y = l.Words + 16 * blk;
                md5detail::Compress(a, b, c, d, [y](int i) { return y[i]; });
            }
        } else {
            std::uint32_t* w = l.Words + l.DigestWord;
            if (l.DigestShift == 0) {
                w[0] = s[0];
                w[1] = s[1];
                w[2] = s[2];
                w[3] = s[3];
            } else {
                const std::uint32_t up = l.DigestShift, down = 32 - up;
                w[0] = l.KeepLow | s[0] << up;
                w[1] = s[0] >> down | s[1] << up;
                w[2] = s[1] >> down | s[2] << up;
                w[3] = s[2] >> down | s[3] << up;
                w[4] = s[3] >> down | l.KeepHigh;
            }
            a = l.OpenedState[0], b = l.OpenedState[1], c = l.OpenedState[2], d = l.OpenedState[3];
            const std::uint32_t* x = l.Words + 16 * l.FirstBlock;
            md5detail::CompressFrom(
                a, b, c, d, l.StartState[0], l.StartState[1], l.StartState[2], l.StartState[3],
                [x](int i) { return x[i]; }, l.OpenSteps);
            for (std::uint32_t blk = l.FirstBlock + 1; blk < l.Blocks; ++blk) {
                const std::uint32_t* y = l.Words + 16 * blk;
                md5detail::Compress(a, b, c, d, [y](int i) { return y[i]; });
            }
        }
        s[0] = a;
        s[1] = b;
        s[2] = c;
        s[3] = d;
    }
    StoreDigest(s, digest);
    MD5WipeBytes(layouts, sizeof layouts);
    MD5WipeBytes(s, sizeof s);
}

void RunRoundsIncremental(const std::uint8_t* pw, std::uint32_t len, std::uint8_t digest[16]) {
    TMD5Context alternate;
    for (int r = 0; r < kRounds; ++r) {
        MD5InitContext(alternate);
        if (r & 1)
            MD5AddBytes(alternate, pw, len);
        else
            MD5AddBytes(alternate, digest, 16);
        if (r % 7 != 0) MD5AddBytes(alternate, pw, len);
        if (r & 1)
            MD5AddBytes(alternate, digest, 16);
        else
            MD5AddBytes(alternate, pw, len);
        MD5FinishDigest(alternate, digest);
    }
}

}  // namespace

std::string EncodeCrypt64(std::uint32_t value, int count) {
    std::string out(count > 0 ? std::size_t(count) : 0, '\0');
    EncodeInto(out.data(), value, count);
    return out;
}

std::string MD5Crypt(const std::string& password) {
    const auto* pw = reinterpret_cast<const std::uint8_t*>(password.data());
    const auto len = std::uint32_t(password.size());

    std::uint8_t d[16];
    InitialDigest(pw, len, d);
    if (len <= kLaidOutMax)
        RunRoundsLaidOut(pw, len, d);
    else
        RunRoundsIncremental(pw, len, d);

    std::string result(22, '\0');
    char* out = result.data();
    out = EncodeInto(out, std::uint32_t(d[0]) << 16 | std::uint32_t(d[6]) << 8 | d[12], 4);
    out = EncodeInto(out, std::uint32_t(d[1]) << 16 | std::uint32_t(d[7]) << 8 | d[13], 4);
    out = EncodeInto(out, std::uint32_t(d[2]) << 16 | std::uint32_t(d[8]) << 8 | d[14], 4);
    out = EncodeInto(out, std::uint32_t(d[3]) << 16 | std::uint32_t(d[9]) << 8 | d[15], 4);
    out = EncodeInto(out, std::uint32_t(d[4]) << 16 | std::uint32_t(d[10]) << 8 | d[5], 4);
    EncodeInto(out, d[11], 2);
    MD5WipeBytes(d, sizeof d);
    return result;
}

}  // namespace tamrix
