// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

namespace tamrix::fuzz {
namespace {

// mkdtemp needs the six X at the end and overwrites them in place, so pattern holds the real name
// afterwards. Without /dev/shm and TMPDIR the folder goes under /tmp.
std::string MakeScratch() {
    // Memory-backed when the system has it: the file targets write a file per run.
    const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base ? base : "/tmp") + "/tamrix-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) Fail("a scratch folder can be made", pattern);
    // The exit handler is a plain function pointer and cannot capture, so the name it removes has
    // to be static. An abort skips such handlers, so a broken property leaves the folder behind.
    static const std::string made = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(made, ignored);
    });
    return pattern + "/";
}

}  // namespace

const std::string& ScratchDir() {
    static const std::string dir = MakeScratch();
    return dir;
}

std::string ProgramPath(std::string native) {
    std::replace(native.begin(), native.end(), '/', '\\');
    return native;
}

// A stream keeps its failure state, so the one test after close() covers a failed open, a short
// write and a failed flush alike.
void WriteFile(const std::string& nativePath, std::string_view bytes) {
    std::ofstream out(nativePath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) Fail("a scratch file can be written", nativePath);
}

// Aborts rather than throws because targets run checks inside try blocks, where a handler could
// swallow an exception.
void Fail(const char* property, const std::string& detail) {
    std::fprintf(stderr, "\n==== broken: %s\n%s\n", property, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

std::string Shown(std::string_view text) {
    std::string shown = "\"";
    for (const char c : text) {
        // Where char is signed, a high byte would widen to a negative int and print as ffffffc3;
        // through unsigned char it gives \xc3. Quote and backslash are escaped as well, so the
        // shown text can be read only one way.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 127 || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

namespace {
// A digit or "_" is refused as the first character: ETH0_IP passes, 0ETH and _ETH do not.
bool IsConfigKey(const std::string& key) {
    if (key.empty() || key.front() < 'A' || key.front() > 'Z') return false;
    return std::all_of(key.begin(), key.end(),
                       [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; });
}
}  // namespace

void CheckConfigLines(const std::vector<std::string>& lines) {
    std::set<std::string> keys;
    for (const std::string& line : lines) {
        // The first "=" ends the key, so a value may hold more of them: A=B=C has the key A.
        const auto equals = line.find('=');
        FUZZ_CHECK(equals != std::string::npos && IsConfigKey(line.substr(0, equals)), Shown(line));
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos, "a value breaks its line: " + Shown(line));
        FUZZ_CHECK(keys.insert(line.substr(0, equals)).second, "key written twice: " + Shown(line));
    }
    // The size is tested first, so front() is not reached on an empty list; the detail text guards
    // itself in the same way.
    FUZZ_CHECK(lines.size() >= 8 && lines.front() == "USE_DNS_CACHE=YES", Shown(lines.empty() ? "" : lines.front()));
}

}  // namespace tamrix::fuzz
