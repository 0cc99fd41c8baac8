// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 and MD5-crypt speed, ours beside the outside references, in one run:
//   MD5 throughput on 1 MiB buffers against OpenSSL's MD5,
//   MD5-crypt hashes per second against the C library's crypt(key, "$1$").
#include <crypt.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "hash/md5.h"
#include "hash/md5crypt.h"

namespace {

using Clock = std::chrono::steady_clock;

// Keeps results alive so the optimiser cannot drop the work.
volatile unsigned gSink;

// Best rate (operations per second) of several timed batches of about
// batchSeconds each: the best batch is the one least disturbed by the machine.
double BestRate(const std::function<void()>& op, double batchSeconds, int batches) {
    double best = 0;
    for (int b = 0; b < batches; ++b) {
        long n = 0;
        const auto start = Clock::now();
        double elapsed = 0;
        do {
            op();
            ++n;
            elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        } while (elapsed < batchSeconds);
        best = std::max(best, n / elapsed);
    }
    return best;
}

void OurMD5(const std::vector<std::uint8_t>& buf) {
    tamrix::TMD5Context context;
    tamrix::MD5InitContext(context);
    tamrix::MD5AddBytes(context, buf.data(), std::uint32_t(buf.size()));
    std::uint8_t digest[16];
    tamrix::MD5FinishDigest(context, digest);
    gSink = gSink + digest[0];
}

void OpenSSLMD5(EVP_MD_CTX* ctx, const EVP_MD* md, const std::vector<std::uint8_t>& buf) {
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned n = 0;
    if (!EVP_DigestInit_ex(ctx, md, nullptr) || !EVP_DigestUpdate(ctx, buf.data(), buf.size()) ||
        !EVP_DigestFinal_ex(ctx, digest, &n)) {
        std::fprintf(stderr, "OpenSSL MD5 failed\n");
        std::exit(1);
    }
    gSink = gSink + digest[0];
}

void Row(const char* what, const char* unit, double ours, double theirs, double goal) {
    const double ratio = ours / theirs;
    std::printf("%-34s %12.1f %12.1f %-9s %7.3f  (goal >= %.2f: %s)\n", what, ours, theirs, unit, ratio, goal,
                ratio >= goal ? "met" : "NOT met");
}

}  // namespace

// Optional argument: seconds per timed batch (default 0.5).
int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.5;
    const int batches = 5;

    std::vector<std::uint8_t> buf(1 << 20);
    std::uint32_t x = 12345;
    for (auto& b : buf) b = std::uint8_t((x = x * 1664525u + 1013904223u) >> 24);

    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
    if (!ctx || !md) {
        std::fprintf(stderr, "OpenSSL has no MD5\n");
        return 1;
    }

    // Alternate the two so that both see the same machine conditions.
    double ours = 0, theirs = 0;
    for (int round = 0; round < 2; ++round) {
        ours = std::max(ours, BestRate([&] { OurMD5(buf); }, seconds, batches));
        theirs = std::max(theirs, BestRate([&] { OpenSSLMD5(ctx, md, buf); }, seconds, batches));
    }
    const double mib = double(buf.size()) / (1 << 20);

    const std::string passwords[] = {"password", "Tamrix-admin-2024", "hunter2", "s3cr3t pass"};
    std::size_t next = 0;
    auto ourCrypt = [&] {
        const std::string r = tamrix::MD5Crypt(passwords[next++ & 3]);
        gSink = gSink + unsigned(r[0]);
    };
    auto libcCrypt = [&] {
        const char* r = crypt(passwords[next++ & 3].c_str(), "$1$");
        if (!r || r[0] == '*') {
            std::fprintf(stderr, "crypt has no MD5 method\n");
            std::exit(1);
        }
        gSink = gSink + unsigned(r[0]);
    };
    double ourHashes = 0, libcHashes = 0;
    for (int round = 0; round < 2; ++round) {
        ourHashes = std::max(ourHashes, BestRate(ourCrypt, seconds, batches));
        libcHashes = std::max(libcHashes, BestRate(libcCrypt, seconds, batches));
    }

    std::printf("%-34s %12s %12s %-9s %7s\n", "", "ours", "reference", "unit", "ratio");
    Row("MD5 vs OpenSSL, 1 MiB buffers", "MiB/s", ours * mib, theirs * mib, 0.95);
    Row("MD5-crypt vs crypt(key, \"$1$\")", "hashes/s", ourHashes, libcHashes, 1.5);

    EVP_MD_free(md);
    EVP_MD_CTX_free(ctx);
    return 0;
}
