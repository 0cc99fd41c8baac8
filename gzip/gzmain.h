// SPDX-License-Identifier: GPL-3.0-or-later
// The gzip library: one call that compresses a file into a gzip file, and
// the version of the compression library behind it.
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

#ifdef __cplusplus
extern "C" {
#endif

// Writes a gzip file (RFC 1952, best compression) of the whole file `source`
// under `destination`, both native paths. Returns 0 on success, non-zero on
// failure; on failure `destination` is left as it was (the new file appears
// only complete, by a rename).
GZMAIN_API int gzmain(const char* source, const char* destination);

// The version of libdeflate, the compression library behind gzmain, as
// "1.14"; a text that lives as long as the library is loaded.
GZMAIN_API const char* gzversion(void);

#ifdef __cplusplus
}
#endif
