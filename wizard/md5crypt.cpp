#include "md5crypt.h"

#include <cstring>

#include "md5.h"

namespace tamrix {
namespace {

constexpr char kCryptAlphabet[] =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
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
// For passwords up to this length each message is laid out once per call,
// already padded, and a round only drops the new digest into its place.
constexpr std::uint32_t kLaidOutMax = 64;
constexpr std::size_t kLayoutBytes = ((2 * kLaidOutMax + 16 + 9 + 63) / 64) * 64;

struct TRoundLayout {
    std::uint8_t Message[kLayoutBytes];
    std::uint32_t DigestOffset;  // where the previous digest goes
    std::uint32_t Blocks;        // padded length in blocks
    // The blocks wholly before the digest do not change from round to round:
    // they are compressed once, and a round starts after them.
    std::uint32_t FirstBlock;
    std::uint32_t StartState[4];
};

void LayOut(TRoundLayout& layout, const std::uint8_t* pw, std::uint32_t len, bool odd, bool twice) {
    std::uint8_t* m = layout.Message;
    const std::uint32_t pwBytes = twice ? 2 * len : len;
    const std::uint32_t total = pwBytes + 16;
    std::memset(m, 0, sizeof layout.Message);
    const std::uint32_t pwAt = odd ? 0 : 16;
    std::memcpy(m + pwAt, pw, len);
    if (twice) std::memcpy(m + pwAt + len, pw, len);
    layout.DigestOffset = odd ? pwBytes : 0;
    m[total] = 0x80;
    layout.Blocks = (total + 1 + 8 + 63) / 64;  // 0x80, then the bit count
    const std::uint64_t bits = std::uint64_t(total) * 8;
    for (int i = 0; i < 8; ++i) m[layout.Blocks * 64 - 8 + i] = std::uint8_t(bits >> (8 * i));

    layout.FirstBlock = layout.DigestOffset / 64;
    std::memcpy(layout.StartState, kMD5InitialState, sizeof layout.StartState);
    MD5ProcessBlocks(m, layout.FirstBlock, layout.StartState);
}

void RunRoundsLaidOut(const std::uint8_t* pw, std::uint32_t len, std::uint8_t digest[16]) {
    TRoundLayout layouts[4];
    for (int k = 0; k < 4; ++k) LayOut(layouts[k], pw, len, k & 1, k & 2);

    std::uint32_t state[4];
    for (int r = 0; r < kRounds; ++r) {
        TRoundLayout& l = layouts[(r & 1) | (r % 7 != 0 ? 2 : 0)];
        std::memcpy(l.Message + l.DigestOffset, digest, 16);
        std::memcpy(state, l.StartState, sizeof state);
        MD5ProcessBlocks(l.Message + 64 * l.FirstBlock, l.Blocks - l.FirstBlock, state);
        StoreDigest(state, digest);
    }
    MD5WipeBytes(layouts, sizeof layouts);
    MD5WipeBytes(state, sizeof state);
}

void RunRoundsIncremental(const std::uint8_t* pw, std::uint32_t len, std::uint8_t digest[16]) {
    TMD5Context alternate;
    for (int r = 0; r < kRounds; ++r) {
        MD5InitContext(alternate);
        if (r & 1) MD5AddBytes(alternate, pw, len);
        else MD5AddBytes(alternate, digest, 16);
        if (r % 7 != 0) MD5AddBytes(alternate, pw, len);
        if (r & 1) MD5AddBytes(alternate, digest, 16);
        else MD5AddBytes(alternate, pw, len);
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
    if (len <= kLaidOutMax) RunRoundsLaidOut(pw, len, d);
    else RunRoundsIncremental(pw, len, d);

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
