// SPDX-License-Identifier: GPL-3.0-or-later
#include "pipeline/floppyspace.h"

#include "archive/manifestreader.h"
#include "platform/platform.h"
#include "startup/folderfiles.h"
#include "text/textlines.h"

namespace tamrix {

namespace {

constexpr std::uint64_t kKB = 1024;

bool IsAbsoluteSource(const std::string& source) {
    return source.size() >= 2 && (source[1] == ':' || source[0] == '\\');
}

// The files the archive would carry, as the manifest names them, each with
// its tar header and padding.
std::uint64_t ArchiveEstimate(const TBuildInput& input) {
    std::vector<std::string> base;
    try {
        base = LoadLines(input.AppDir + kBaseManifestFile);
    } catch (const std::exception&) {
        // A missing base manifest is the build's to report; the figure goes without it.
    }
    std::string text;
    for (const std::string& line : ManifestLines(base, input.Modules, input.TempDir)) text += line + "\n";

    constexpr std::uint64_t kBlock = 512;
    std::uint64_t bytes = 0;
    for (const ManifestSection& section : ParseManifest(text)) {
        if (section.Value("type") != "file") {
            bytes += kBlock;
            continue;
        }
        const std::string source = section.Value("source");
        const std::string path =
            (IsAbsoluteSource(source) ? source : input.AppDir + source) + section.Value("filename");
        // A driver not chosen yet (or not known) brings nothing.
        if (const std::optional<FileInfo> file = CurrentPlatform().FileLookup(path))
            bytes += kBlock + (file->Length + kBlock - 1) / kBlock * kBlock;
    }
    return bytes;
}

}  // namespace

TBuildSpace MeasureFloppySpace(const TFatVolume& volume, const std::vector<TFloppyFile>& files) {
    const TFloppyBudget budget = FloppyBudget(volume, files);
    const std::uint64_t total = std::uint64_t(volume.ClusterCount) * volume.ClusterBytes();
    // What is taken now, less what the replaced files give back, plus what the new ones take.
    const std::uint64_t used = (total > budget.FreeBytes ? total - budget.FreeBytes : 0) + budget.NeededBytes;
    TBuildSpace space;
    space.NeededBytes = budget.NeededBytes;
    space.FreeBytes = budget.FreeBytes;
    space.NeededKB = budget.NeededKB;
    space.FreeKB = budget.FreeKB;
    space.UsedKB = (used + kKB - 1) / kKB;
    space.TotalKB = total / kKB;
    space.Fits = budget.Fits;
    return space;
}

TBuildSpace EstimateFloppySpace(const TBuildInput& input, const TFatVolume& volume) {
    // The configuration file is a few hundred bytes, the package list empty.
    std::vector<TFloppyFile> files{{kFloppyArchive, ArchiveEstimate(input)}, {kFloppyConfig, kKB}};
    if (NeedsPPP(input.Config.InetType)) files.push_back({kFloppyPackages, 0});
    return MeasureFloppySpace(volume, files);
}

}  // namespace tamrix
