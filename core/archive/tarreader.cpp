// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/tarreader.h"

#include <algorithm>

#include "gzmain.h"

namespace tamrix {
namespace {

// Unpacks gzip data into memory and walks the tar archive inside it, header by header. TarFileOf
// runs the whole path: Gunzip yields the raw bytes, ReadTarEntries checks the headers and builds
// the entry list, and the wanted file is picked from that list. No state is kept between calls,
// and a failure at one stage gives an empty optional, not a partial result.
constexpr std::size_t kBlock = 512;

// The header fields the reader needs, by offset and size.
constexpr std::size_t kNameAt = 0, kNameSize = 100;
constexpr std::size_t kModeAt = 100, kModeSize = 8;
constexpr std::size_t kSizeAt = 124, kSizeSize = 12;
constexpr std::size_t kChecksumAt = 148, kChecksumSize = 8;
constexpr std::size_t kTypeAt = 156;
constexpr std::size_t kLinkAt = 157, kLinkSize = 100;

std::string Field(std::string_view header, std::size_t offset, std::size_t size) {
    std::string_view field = header.substr(offset, size);
    return std::string(field.substr(0, field.find('\0')));
}

// An octal number between optional blanks; nothing for anything else.
std::optional<std::uint64_t> Octal(const std::string& text) {
    // A blank sets `ended` only once a digit was seen, so " 644 " reads as 420 but "6 44" is
    // refused. The bound is tested before the multiplication by 8, so the value cannot wrap.
    std::uint64_t value = 0;
    bool digits = false, ended = false;
    for (char c : text) {
        if (c == ' ') {
            ended = digits;
            continue;
        }
        if (ended || c < '0' || c > '7' || value > (UINT64_MAX >> 3)) return std::nullopt;
        value = value * 8 + static_cast<std::uint64_t>(c - '0');
        digits = true;
    }
    if (!digits) return std::nullopt;
    return value;
}

// The checksum field itself counts as eight blanks (8 * 32 = 256), because the stored sum cannot
// include its own digits.
bool ChecksumHolds(std::string_view header) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i)
        sum += (i >= kChecksumAt && i < kChecksumAt + kChecksumSize) ? ' ' : static_cast<unsigned char>(header[i]);
    const std::optional<std::uint64_t> stored = Octal(Field(header, kChecksumAt, kChecksumSize));
    return stored && *stored == sum;
}

}  // namespace

std::optional<std::string> Gunzip(std::string_view gzipData, std::size_t largest) {
    // Room grows until the data fits; a floppy's archive needs a few rounds at most.
    std::size_t room = std::min(largest, std::max<std::size_t>(gzipData.size() * 4, 64 * 1024));
    for (;;) {
        std::string out(room, '\0');
        std::size_t unpacked = 0;
        const int status = gzunpack(gzipData.data(), gzipData.size(), out.data(), out.size(), &unpacked);
        if (status == 0) {
            out.resize(unpacked);
            return out;
        }
        // Only status 2 is retried, from the start of the data with a larger buffer. Under the
        // default limit, 1 MiB of input tries 4, 8, 16, 32 and 64 MiB, then gives up.
        if (status != 2 || room == largest) return std::nullopt;
        room = std::min(largest, room * 2);
    }
}

std::optional<std::vector<TTarEntry>> ReadTarEntries(std::string_view archive) {
    std::vector<TTarEntry> entries;
    std::string longName;
    std::size_t at = 0;
    while (at + kBlock <= archive.size()) {
        const std::string_view header = archive.substr(at, kBlock);
        if (header.find_first_not_of('\0') == std::string_view::npos) break;
        if (!ChecksumHolds(header)) return std::nullopt;
        const std::optional<std::uint64_t> size = Octal(Field(header, kSizeAt, kSizeSize));
        if (!size) return std::nullopt;
        at += kBlock;
        if (*size > archive.size() - at) return std::nullopt;
        const std::string_view data = archive.substr(at, static_cast<std::size_t>(*size));
        // Data takes up whole blocks: 513 bytes advance by 1024, 0 bytes by nothing. The size
        // check above must come first, as it keeps this rounding from overflowing.
        at += static_cast<std::size_t>((*size + kBlock - 1) / kBlock * kBlock);

        const char type = header[kTypeAt] == '\0' ? '0' : header[kTypeAt];
        if (type == 'L') {
            // Held for the next entry that is not of type 'L', and cleared there so that later
            // entries fall back to their own name field.
            longName = std::string(data.substr(0, data.find('\0')));
            continue;
        }
        TTarEntry entry;
        entry.Name = longName.empty() ? Field(header, kNameAt, kNameSize) : longName;
        longName.clear();
        entry.Type = type;
        entry.Mode = Field(header, kModeAt, kModeSize);
        entry.Size = *size;
        entry.Link = Field(header, kLinkAt, kLinkSize);
        if (type == '0') entry.Data = std::string(data);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::string> TarFileOf(std::string_view gzipArchive, const std::string& name) {
    const std::optional<std::string> archive = Gunzip(gzipArchive);
    if (!archive) return std::nullopt;
    const std::optional<std::vector<TTarEntry>> entries = ReadTarEntries(*archive);
    if (!entries) return std::nullopt;
    // The first match wins. The whole archive has been parsed by now, so damage behind the wanted
    // file also gives nothing.
    for (const TTarEntry& entry : *entries)
        if (entry.Type == '0' && entry.Name == name) return entry.Data;
    return std::nullopt;
}

}  // namespace tamrix
