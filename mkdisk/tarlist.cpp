// SPDX-License-Identifier: GPL-3.0-or-later
#include "tarlist.h"

#include <zlib.h>

#include <array>
#include <memory>

namespace tamrix::mkdisk {
namespace {

// Lists a gzipped tar archive without unpacking it to disk, by walking through it in blocks of
// this size. ListGzippedTar reads a header, takes its fields from fixed offsets through Field and
// Octal, and skips a file's contents to reach the next header. The position in the open file is
// shared by all these steps: it must stand on a block boundary before each header, or contents
// would be read as one.
constexpr std::size_t kBlock = 512;

std::string Field(const std::array<char, kBlock>& header, std::size_t offset, std::size_t size) {
    std::string text(header.data() + offset, size);
    if (const std::size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}

// Leading spaces are skipped and a space after the digits ends the number: " 644 " gives 6*64 +
// 4*8 + 4 = 420. Blank text gives 0, and any other character gives nothing.
std::optional<std::uint64_t> Octal(const std::string& text) {
    std::uint64_t value = 0;
    bool digits = false;
    for (char c : text) {
        if (c == ' ') {
            if (digits) break;
            continue;
        }
        if (c < '0' || c > '7') return std::nullopt;
        value = value * 8 + static_cast<std::uint64_t>(c - '0');
        digits = true;
    }
    return value;
}

struct TGzCloser {
    void operator()(gzFile_s* file) const { gzclose(file); }
};

// False for a short block, at the end of the data as well as on an error; the caller tells them
// apart with gzerror.
bool ReadBlock(gzFile file, char* block) { return gzread(file, block, kBlock) == static_cast<int>(kBlock); }

}  // namespace

std::optional<std::vector<TTarEntry>> ListGzippedTar(const std::string& nativePath) {
    std::unique_ptr<gzFile_s, TGzCloser> file(gzopen(nativePath.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::vector<TTarEntry> entries;
    std::array<char, kBlock> header{};
    std::string longName;
    // The archive may end without its two zero blocks: the end of the data ends it too.
    while (ReadBlock(file.get(), header.data())) {
        if (header[0] == '\0') break;
        const std::optional<std::uint64_t> size = Octal(Field(header, 124, 12));
        if (!size) return std::nullopt;
        const char type = header[156] == '\0' ? '0' : header[156];
        // Contents fill whole blocks, so the size is rounded up: 513 bytes take 2 blocks, 0 bytes
        // take none.
        const std::uint64_t blocks = (*size + kBlock - 1) / kBlock;
        // This entry's contents are the name of the entry after it, for names too long for the
        // header's 100 bytes. It is kept in longName, used once and then cleared.
        if (type == 'L') {
            longName.clear();
            std::array<char, kBlock> data{};
            for (std::uint64_t i = 0; i < blocks; ++i) {
                if (!ReadBlock(file.get(), data.data())) return std::nullopt;
                longName.append(data.data(), kBlock);
            }
            longName.resize(std::min<std::size_t>(longName.size(), *size));
            if (const std::size_t nul = longName.find('\0'); nul != std::string::npos) longName.resize(nul);
            continue;
        }
        TTarEntry entry;
        entry.Name = longName.empty() ? Field(header, 0, 100) : longName;
        longName.clear();
        entry.Type = type;
        entry.Size = *size;
        entry.Mode = Field(header, 100, 8);
        entries.push_back(entry);
        if (type != '0' || blocks == 0) continue;
        if (gzseek(file.get(), static_cast<z_off_t>(blocks * kBlock), SEEK_CUR) < 0) return std::nullopt;
    }
    int error = Z_OK;
    gzerror(file.get(), &error);
    if (error != Z_OK && error != Z_STREAM_END) return std::nullopt;
    return entries;
}

}  // namespace tamrix::mkdisk
