// SPDX-License-Identifier: GPL-3.0-or-later
#include "report.h"

#include <string>
#include <vector>

#include "archive/tarreader.h"
#include "platform/platform.h"
#include "text/printable.h"
#include "text/textlines.h"

namespace tamrix::mkdisk {
namespace {

// Lines of the configuration file whose value is a secret kept from the screen.
const char* const kSecretKeys[] = {"PPPOE_PASSWORD=", "PPP_PASSWORD="};

// The key must stand at the very start of the line. "PPPOE_PASSWORD=pw" becomes
// "PPPOE_PASSWORD=********", with eight stars for any length so that the length is hidden too; a
// bare "PPP_PASSWORD=" is left as it is, which shows that no password was set.
std::string Masked(const std::string& line) {
    for (const char* key : kSecretKeys) {
        const std::string prefix = key;
        if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size()) return prefix + "********";
    }
    return line;
}

void PrintFile(std::FILE* out, const char* title, const std::string& path, bool mask) {
    std::fprintf(out, "== %s\n", title);
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        std::fprintf(out, "(not written)\n");
        return;
    }
    for (const std::string& line : SplitLines(bytes))
        std::fprintf(out, "%s\n", Printable(mask ? Masked(line) : line).c_str());
}

}  // namespace

// Reads the run's temporary files, so it has to be called before they are removed. No separator is
// added between TempDir and the file names.
void PrintDryRun(std::FILE* out, const TBuildInput& input, const TBuildResult& result) {
    PrintFile(out, kConfigFile, input.TempDir + kConfigFile, true);
    PrintFile(out, kModuleListFile, input.TempDir + kModuleListFile, false);

    std::fprintf(out, "== %s\n", kArchiveFile);
    std::string packed;
    std::optional<std::string> archive;
    // A failed read leaves archive unset, and the next line then skips the tar reader, so a
    // missing file and a broken archive both end in "(cannot be read)".
    if (ReadWholeFile(input.TempDir + kArchiveFile, packed)) archive = Gunzip(packed);
    if (const auto entries = archive ? ReadTarEntries(*archive) : std::nullopt) {
        for (const TTarEntry& entry : *entries) {
            // Types other than '5' and '2' are listed as "file"; each word is four characters wide
            // to keep the columns in line.
            const char* kind = entry.Type == '5' ? "dir " : entry.Type == '2' ? "link" : "file";
            std::fprintf(out, "%s %s %10llu %s\n", kind, entry.Mode.c_str(),
                         static_cast<unsigned long long>(entry.Size), Printable(entry.Name).c_str());
        }
    } else {
        std::fprintf(out, "(cannot be read)\n");
    }

    std::fprintf(out, "== space\n");
    if (result.Space) {
        const TBuildSpace& space = *result.Space;
        std::fprintf(out, "%s\n", buildtext::FloppySpaceText(space.UsedKB, space.TotalKB, false).c_str());
    } else {
        std::fprintf(out, "(not checked)\n");
    }
}

}  // namespace tamrix::mkdisk
