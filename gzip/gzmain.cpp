// SPDX-License-Identifier: GPL-3.0-or-later
#include "gzmain.h"

#include <libdeflate.h>

#include <memory>

#include "tempfile.h"

namespace {

// libdeflate's top level: its near-optimal parser, the smallest output.
constexpr int kLevel = 12;
// libdeflate compresses whole buffers, so the source goes in as gzip members
// of at most this much each (RFC 1952 lets a file hold several; gzip, GNU tar
// and BusyBox read them as one stream). A driver archive, which must fit on a
// floppy, is one member; a larger file costs this much memory at most,
// twice over with the output.
constexpr std::size_t kMemberBytes = 8 * 1024 * 1024;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Bytes read until `buffer` is full or the source ends; negative on an error.
long ReadFull(int source, unsigned char* buffer, std::size_t capacity) {
    std::size_t filled = 0;
    while (filled < capacity) {
        long n = tamrix::gz::ReadSome(source, buffer + filled, capacity - filled);
        if (n < 0) return -1;
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    return static_cast<long>(filled);
}

// Writes the whole source as gzip members into the temporary file; an empty
// source still makes one (empty) member.
bool Compress(int source, tamrix::gz::TempFile& out) {
    std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(libdeflate_alloc_compressor(kLevel));
    if (!compressor) return false;
    // Left uninitialised: a small source touches only the pages it fills.
    auto in = std::make_unique_for_overwrite<unsigned char[]>(kMemberBytes);
    const std::size_t bound = libdeflate_gzip_compress_bound(compressor.get(), kMemberBytes);
    auto packed = std::make_unique_for_overwrite<unsigned char[]>(bound);
    bool first = true;
    for (;;) {
        long n = ReadFull(source, in.get(), kMemberBytes);
        if (n < 0) return false;
        if (n == 0 && !first) return true;
        std::size_t size =
            libdeflate_gzip_compress(compressor.get(), in.get(), static_cast<std::size_t>(n), packed.get(), bound);
        if (size == 0 || !out.Write(packed.get(), size)) return false;
        if (static_cast<std::size_t>(n) < kMemberBytes) return true;
        first = false;
    }
}

}  // namespace

extern "C" GZMAIN_API int gzmain(const char* source, const char* destination) {
    if (source == nullptr || destination == nullptr || *source == '\0' || *destination == '\0') return 1;
    int in = tamrix::gz::OpenSource(source);
    if (in < 0) return 2;
    int result = 0;
    try {
        tamrix::gz::TempFile out(destination);
        if (!out.IsOpen())
            result = 3;
        else if (!Compress(in, out))
            result = 4;
        else if (!out.Commit())
            result = 5;
    } catch (...) {
        // Out of memory, most likely; no exception crosses into the caller,
        // which need not be C++.
        result = 4;
    }
    tamrix::gz::CloseSource(in);
    return result;
}

extern "C" GZMAIN_API int gzunpack(const void* data, size_t size, void* out, size_t capacity, size_t* unpacked) {
    if (unpacked == nullptr || (data == nullptr && size != 0) || (out == nullptr && capacity != 0)) return 1;
    *unpacked = 0;
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    if (decompressor == nullptr) return 1;
    const auto* in = static_cast<const unsigned char*>(data);
    auto* to = static_cast<unsigned char*>(out);
    int result = size == 0 ? 1 : 0;
    // Member after member, as gzip reads a file of several.
    while (result == 0 && size > 0) {
        size_t used = 0, made = 0;
        switch (
            libdeflate_gzip_decompress_ex(decompressor, in, size, to + *unpacked, capacity - *unpacked, &used, &made)) {
            case LIBDEFLATE_SUCCESS:
                in += used;
                size -= used;
                *unpacked += made;
                break;
            case LIBDEFLATE_INSUFFICIENT_SPACE: result = 2; break;
            default: result = 1; break;
        }
    }
    libdeflate_free_decompressor(decompressor);
    return result;
}

extern "C" GZMAIN_API const char* gzversion(void) { return LIBDEFLATE_VERSION_STRING; }
