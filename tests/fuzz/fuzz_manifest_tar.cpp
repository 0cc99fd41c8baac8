// SPDX-License-Identifier: GPL-3.0-or-later
// The manifest reader and the tar writer together, fed any manifest over a
// small installation folder: whatever the archive holds, libarchive reads it
// back without an error, no entry would land outside the folder it is
// unpacked in, and a manifest taken whole gives exactly its entries and files.
#include <archive.h>
#include <archive_entry.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archive/manifestreader.h"
#include "archive/minitar.h"
#include "fuzz_support.h"
#include "text/parse.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

namespace {

// Source files whose sizes straddle the block and record edges; each size
// is its own, so a file entry's data tells which source it came from.
const std::map<std::uint64_t, std::string>& Sources() {
    static const std::map<std::uint64_t, std::string> sources = [] {
        std::map<std::uint64_t, std::string> made;
        for (const std::uint64_t size : {0u, 1u, 511u, 512u, 513u, 10239u, 10240u, 10241u, 20481u}) {
            std::string bytes(size, '\0');
            for (std::uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (i * 7 + size) % 26);
            made[size] = bytes;
        }
        return made;
    }();
    return sources;
}

struct Folders {
    std::string app, manifest, archive;  // native
};

const Folders& Scratch() {
    static const Folders folders = [] {
        Folders f;
        f.app = fuzz::ScratchDir() + "app/";
        f.manifest = fuzz::ScratchDir() + "TamrixModules.inf";
        f.archive = fuzz::ScratchDir() + "modules.tar";
        std::filesystem::create_directories(f.app + "files/modules");
        for (const auto& [size, bytes] : Sources())
            fuzz::WriteFile(f.app + "files/modules/m" + std::to_string(size) + ".o", bytes);
        // Nothing here may reach a real floppy.
        ::setenv("TAMRIX_DRIVE_A", (fuzz::ScratchDir() + "no-floppy.img").c_str(), 1);
        return f;
    }();
    return folders;
}

bool LeavesItsFolder(const std::string& name) {
    if (!name.empty() && name.front() == '/') return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

struct Entry {
    std::string name;
    std::string link;  // a symbolic link's target; empty otherwise
    std::string data;
};

std::vector<Entry> ReadBack(const std::string& path, const std::string& manifest) {
    std::vector<Entry> entries;
    archive* reader = archive_read_new();
    archive_read_support_format_tar(reader);
    // A manifest without entries gives a file of no bytes, which is an empty archive.
    archive_read_support_format_empty(reader);
    FUZZ_CHECK(
        archive_read_open_filename(reader, path.c_str(), 10240) == ARCHIVE_OK,
        std::string(archive_error_string(reader) ? archive_error_string(reader) : "") + " for " + Shown(manifest));
    for (;;) {
        archive_entry* header = nullptr;
        const int status = archive_read_next_header(reader, &header);
        if (status == ARCHIVE_EOF) break;
        const char* why = archive_error_string(reader);
        FUZZ_CHECK(status == ARCHIVE_OK,
                   std::string("libarchive: ") + (why ? why : "?") + "\nmanifest " + Shown(manifest));
        Entry entry;
        entry.name = archive_entry_pathname(header) ? archive_entry_pathname(header) : "";
        if (archive_entry_filetype(header) == AE_IFLNK && archive_entry_symlink(header))
            entry.link = archive_entry_symlink(header);
        char chunk[4096];
        la_ssize_t got = 0;
        while ((got = archive_read_data(reader, chunk, sizeof chunk)) > 0)
            entry.data.append(chunk, static_cast<std::size_t>(got));
        FUZZ_CHECK(got == 0, std::string("libarchive data: ") +
                                 (archive_error_string(reader) ? archive_error_string(reader) : "?") + "\nmanifest " +
                                 Shown(manifest));
        entries.push_back(std::move(entry));
    }
    archive_read_free(reader);
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Folders& f = Scratch();
    const std::string manifest(reinterpret_cast<const char*>(data), size);
    fuzz::WriteFile(f.manifest, manifest);

    bool whole = false;
    {
        TTarFile tar(fuzz::ProgramPath(f.archive));
        whole = tar.AddManifest(fuzz::ProgramPath(f.app), fuzz::ProgramPath(f.manifest));
        whole = tar.Close() && whole;
    }
    const std::vector<Entry> entries = ReadBack(f.archive, manifest);
    for (const Entry& entry : entries) {
        FUZZ_CHECK(!LeavesItsFolder(entry.name), "entry " + Shown(entry.name) + " from manifest " + Shown(manifest));
    }
    if (!whole) return 0;

    // Taken whole: one entry per section of a known type, named destination +
    // filename, a link pointing where its source says, and every file's data
    // that of its source.
    std::vector<Entry> expected;
    for (const ManifestSection& section : ParseManifest(manifest)) {
        const std::string type = LowerCase(section.Value("type"));
        if (type == "file" || type == "link" || type == "dir")
            expected.push_back({section.Value("destination") + section.Value("filename"),
                                type == "link" ? section.Value("source") : "", ""});
    }
    FUZZ_CHECK(entries.size() == expected.size(), "entries " + std::to_string(entries.size()) + " of " +
                                                      std::to_string(expected.size()) + " for " + Shown(manifest));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        FUZZ_CHECK(entries[i].name == expected[i].name, Shown(entries[i].name) + " for " + Shown(expected[i].name));
        FUZZ_CHECK(entries[i].link == expected[i].link,
                   Shown(entries[i].name) + " points to " + Shown(entries[i].link) + " for " + Shown(expected[i].link));
        const auto source = Sources().find(entries[i].data.size());
        FUZZ_CHECK(entries[i].data.empty() || (source != Sources().end() && source->second == entries[i].data),
                   "data of " + Shown(entries[i].name) + " is no source's");
    }
    return 0;
}
