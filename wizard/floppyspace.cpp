#include "floppyspace.h"

#include "manifestreader.h"
#include "platform/platform.h"
#include "textlines.h"

namespace tamrix {

namespace {

constexpr std::uint64_t kKB = 1024;

struct TVolumeSpace {
    std::uint64_t TotalBytes = 0;
    std::uint64_t FreeBytes = 0;
    std::uint64_t ClusterBytes = 512;
};

std::optional<TVolumeSpace> ReadVolumeSpace(const std::string&) { return std::nullopt; }

std::uint64_t WholeClusters(std::uint64_t bytes, std::uint64_t clusterBytes) {
    return (bytes + clusterBytes - 1) / clusterBytes * clusterBytes;
}

std::uint64_t SizeOf(const std::string& path) {
    const std::optional<FileInfo> info = CurrentPlatform().FileLookup(path);
    return info ? info->Length : 0;
}

bool IsAbsoluteSource(const std::string& source) {
    return source.size() >= 2 && (source[1] == ':' || source[0] == '\\');
}

// The files the archive would carry, as the manifest names them, each with
// its tar header and padding.
std::uint64_t ArchiveEstimate(const TBuildInput& input) {
    std::vector<std::string> base;
    try {
        base = LoadLines(input.AppDir + "data\\modules.inf");
    } catch (const std::exception&) {
        // A missing base manifest is the build's to report; the figure goes without it.
    }
    std::string text;
    for (const std::string& line : ManifestLines(base, input.Modules, input.TempDir)) text += line + "\n";

    constexpr std::uint64_t kBlock = 512;
    std::uint64_t bytes = 2 * kBlock;
    for (const ManifestSection& section : ParseManifest(text)) {
        bytes += kBlock;
        if (section.Value("type") != "file") continue;
        const std::string source = section.Value("source");
        const std::string path =
            (IsAbsoluteSource(source) ? source : input.AppDir + source) + section.Value("filename");
        bytes += (SizeOf(path) + kBlock - 1) / kBlock * kBlock;
    }
    return bytes;
}

}  // namespace

std::optional<TBuildSpace> MeasureFloppySpace(const std::string&, const std::vector<TFloppyFileSize>&) {
    return std::nullopt;
}

std::optional<TFloppyUse> EstimateFloppyUse(const TBuildInput& input) {
    const std::optional<TVolumeSpace> volume = ReadVolumeSpace(input.AppDir + "images\\tamrix.img");
    if (!volume) return std::nullopt;
    // The configuration file is a few hundred bytes; one cluster holds it.
    const std::uint64_t added = WholeClusters(ArchiveEstimate(input), volume->ClusterBytes) + volume->ClusterBytes;
    TFloppyUse use;
    use.TotalKB = volume->TotalBytes / kKB;
    use.UsedKB = (volume->TotalBytes - volume->FreeBytes + added + kKB - 1) / kKB;
    return use;
}

}  // namespace tamrix
