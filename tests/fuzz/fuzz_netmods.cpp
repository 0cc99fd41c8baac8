// SPDX-License-Identifier: GPL-3.0-or-later
// The driver catalogue loader and its two field routines, fed any
// netmods.txt: it loads or refuses as it should, one entry per line after the
// header, and every field is the line's own text.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "catalogue/netmods.h"
#include "fuzz_support.h"
#include "text/parse.h"
#include "text/textlines.h"

using namespace tamrix;
using tamrix::fuzz::Shown;

namespace {

// Made once per process and reused by later runs. Its netcards.txt stays the same two lines, which
// the CardLines() check counts; the target rewrites netmods.txt beside it on each run.
const std::string& AppDir() {
    static const std::string dir = [] {
        const std::string native = fuzz::ScratchDir() + "app/";
        std::filesystem::create_directories(native + "data");
        fuzz::WriteFile(native + "data/netcards.txt", "[ne2k-pci]\nRealTek RTL-8029\n");
        return native;
    }();
    return dir;
}

// Field numbers start at 1 and a line has one field more than it has commas: "a,,b" has two commas
// and gives "a", "" and "b", which must join back to "a,,b".
void CheckFields(const std::string& line) {
    const auto commas = static_cast<int>(std::count(line.begin(), line.end(), ','));
    std::string joined;
    for (int n = 1; n <= commas + 1; ++n) {
        const std::string field = GetField(',', line, n);
        FUZZ_CHECK(field.find(',') == std::string::npos, Shown(line));
        joined += (n > 1 ? "," : "") + field;
    }
    FUZZ_CHECK(joined == line, Shown(line) + " joins back as " + Shown(joined));
    // A number past the last field, zero or negative must give an empty text, not a fault.
    FUZZ_CHECK(
        GetField(',', line, commas + 2).empty() && GetField(',', line, 0).empty() && GetField(',', line, -1).empty(),
        Shown(line));

    const std::string trimmed = Trim(line);
    const std::string stripped = StripQuotes(line);
    // Stripping may take at most one character from each end: "ab" in quotes trims to 4
    // characters, strips to 2 and is found at position 1. A result that is no part of the trimmed
    // text gives npos, which fails too.
    FUZZ_CHECK(stripped.size() + 2 >= trimmed.size() && trimmed.find(stripped) <= 1, Shown(line));
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"') {
        FUZZ_CHECK(stripped == trimmed.substr(1, trimmed.size() - 2), Shown(line));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Written before the TModuleConf below is built, so that the catalogue and the expected lines
    // come from the same text.
    fuzz::WriteFile(AppDir() + "data/netmods.txt", text);
    const std::vector<std::string> lines = SplitLines(text);
    for (const std::string& line : lines) CheckFields(line);

    try {
        const TModuleConf conf(fuzz::ProgramPath(AppDir()));
        const auto& modules = conf.Modules();
        FUZZ_CHECK(!lines.empty() && modules.size() == lines.size() - 1, Shown(text));
        for (std::size_t k = 0; k < modules.size(); ++k) {
            const std::string& line = lines[k + 1];
            const TModuleInfo& m = modules[k];
            FUZZ_CHECK(m.Name == GetField(',', line, 1) && m.Params == GetField(',', line, 3) &&
                           m.Description == StripQuotes(GetField(',', line, 2)) &&
                           m.Depends == StripQuotes(GetField(',', line, 4)),
                       Shown(line));
            // A name may come twice, and then an earlier entry can be the one found; so the check
            // asks for an index up to k with the same name, not for k itself.
            const int found = conf.IndexOf(m.Name);
            FUZZ_CHECK(found >= 0 && static_cast<std::size_t>(found) <= k &&
                           modules[static_cast<std::size_t>(found)].Name == m.Name,
                       Shown(line));
            FUZZ_CHECK(conf.DependsOf(static_cast<int>(k)) == m.Depends, Shown(line));
        }
        // An index just outside either end gives no dependencies rather than a fault.
        FUZZ_CHECK(conf.DependsOf(-1).empty() && conf.DependsOf(static_cast<int>(modules.size())).empty(), Shown(text));
        FUZZ_CHECK(conf.CardLines().size() == 2, Shown(text));
    } catch (const std::runtime_error&) {
        // Only a file without even a header line is refused.
        FUZZ_CHECK(lines.empty(), Shown(text));
    }
    return 0;
}
