// SPDX-License-Identifier: GPL-3.0-or-later
// The gzip library: one call that compresses a file into a gzip file, one
// that unpacks gzip data, and the version of the compression library
// behind them.
#pragma once

#if defined(_WIN32)
#if defined(GZMAIN_BUILDING)
#define GZMAIN_API __declspec(dllexport)
#else
#define GZMAIN_API __declspec(dllimport)
#endif
#else
#define GZMAIN_API __attribute__((visibility("default")))
#endif

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Writes a gzip file (RFC 1952, best compression) of the whole file `source`
// under `destination`, both native paths. Returns 0 on success, non-zero on
// failure; on failure `destination` is left as it was (the new file appears
// only complete, by a rename).
GZMAIN_API int gzmain(const char* source, const char* destination);

// Unpacks gzip data (RFC 1952, one member or several in a row) of `size`
// bytes at `data` into `out`, which has room for `capacity` bytes, and sets
// `*unpacked` to the bytes it holds then. Returns 0 on success, 1 for data
// that is not gzip or is damaged (a wrong check sum or length included),
// 2 when the result needs more room than `capacity`.
GZMAIN_API int gzunpack(const void* data, size_t size, void* out, size_t capacity, size_t* unpacked);

// The version of libdeflate, the compression library behind gzmain, as
// "1.14"; a text that lives as long as the library is loaded.
GZMAIN_API const char* gzversion(void);

#ifdef __cplusplus
}
#endif
