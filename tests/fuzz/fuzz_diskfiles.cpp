// SPDX-License-Identifier: GPL-3.0-or-later
// What a disk gives back when it is opened, fed any bytes: as a floppy
// image its files are found or not without reading past it, in work bounded
// by its size (the seeds crafted-* are the crafted volumes of
// tests/support/craftedvolumes.h, on 128 sectors); as a driver
// archive it unpacks or is refused; as a configuration file it is refused,
// or read into answers that the writer turns into the same lines again.
#include <cstdint>
#include <string>

#include "archive/tarreader.h"
#include "config/configreader.h"
#include "floppy/diskplaces.h"
#include "floppy/fatvolume.h"
#include "fuzz_support.h"
#include "text/textlines.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    for (const char* path : {kFloppyConfig, kFloppyArchive, kFloppyPackages}) {
        std::string file;
        TFatReadNote note;
        const TFatLookup found = ReadFatFile(bytes, path, file, note);
        FUZZ_CHECK(found == TFatLookup::Found || file.empty(), path);
        FUZZ_CHECK(file.size() <= bytes.size(), path);
        // A step for each 32-byte entry and each cluster at most.
        FUZZ_CHECK(note.Steps <= bytes.size() / 16 + 1, path);
    }

    if (const auto entries = ReadTarEntries(bytes))
        for (const TTarEntry& entry : *entries) FUZZ_CHECK(entry.Data.size() <= entry.Size, entry.Name);
    if (const auto unpacked = Gunzip(bytes, 1 << 20)) FUZZ_CHECK(unpacked->size() <= (1u << 20), Shown(bytes));

    const std::vector<std::string> lines = SplitLines(bytes);
    TConfigAnswers answers;
    std::string problem;
    if (ReadConfigLines(lines, answers, problem)) {
        FUZZ_CHECK(ConfigLines(answers) == lines, Shown(bytes));
    } else {
        FUZZ_CHECK(!problem.empty(), Shown(bytes));
    }
    return 0;
}
