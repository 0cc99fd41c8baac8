#include "gzmain.h"

#include <zlib.h>

#include <vector>

#include "tempfile.h"

namespace {

constexpr std::size_t kChunk = 64 * 1024;
constexpr int kGzipWindow = 15 + 16;  // 32 KiB window, gzip wrapper
constexpr int kMemLevel = 9;

// Feeds the whole source through one deflate stream into the temporary file.
bool Compress(int source, tamrix::gz::TempFile& out) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<unsigned char> in(kChunk), packed(kChunk);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        long n = tamrix::gz::ReadSome(source, in.data(), in.size());
        if (n < 0) {
            ok = false;
            break;
        }
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(n);
        do {
            stream.next_out = packed.data();
            stream.avail_out = static_cast<uInt>(packed.size());
            int rc = deflate(&stream, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            ok = out.Write(packed.data(), packed.size() - stream.avail_out);
        } while (ok && stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return ok;
}

}  // namespace

extern "C" GZMAIN_API int gzmain(const char* source, const char* destination) {
    if (source == nullptr || destination == nullptr || *source == '\0' || *destination == '\0') return 1;
    int in = tamrix::gz::OpenSource(source);
    if (in < 0) return 2;
    int result = 0;
    {
        tamrix::gz::TempFile out(destination);
        if (!out.IsOpen())
            result = 3;
        else if (!Compress(in, out))
            result = 4;
        else if (!out.Commit())
            result = 5;
    }
    tamrix::gz::CloseSource(in);
    return result;
}
