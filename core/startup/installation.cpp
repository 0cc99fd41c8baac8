// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/installation.h"

#include <cstdint>
#include <memory>
#include <set>

#include "catalogue/netmods.h"
#include "config/modulelist.h"
#include "floppy/floppyio.h"
#include "platform/platform.h"
#include "startup/folderfiles.h"
#include "startup/installationcheck.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// The loader SYSLINUX puts in the root of a FAT boot floppy, as its entry spells it.
constexpr char kBootLoaderEntry[] = "LDLINUX SYS";
// Split in two literals because a hex escape takes every hex digit that follows: "\x7fE" would
// read the E as part of the number.
constexpr const char kElfMagic[] =
    "\x7f"
    "ELF";

// Reads a little-endian 16-bit number, so the bytes 00 02 give 512. The casts through unsigned
// char keep bytes from 0x80 up from turning negative. The caller must make sure that at + 1 lies
// inside the string.
std::uint32_t Little16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1]))
                                                       << 8;
}

// Reads up to `count` bytes of the file's start; false when it cannot be opened or read.
bool ReadHead(const std::string& path, std::size_t count, std::string& bytes) {
    std::unique_ptr<PlatformFile> file = CurrentPlatform().OpenRead(path);
    if (!file) return false;
    bytes.assign(count, '\0');
    std::size_t done = 0;
    // A single read may return fewer bytes than asked for, so reading goes on until the count is
    // reached or the file ends.
    while (done < count) {
        const std::int64_t got = file->Read(bytes.data() + done, count - done);
        if (got < 0) return false;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    // A file shorter than `count` still succeeds, with `bytes` cut to what was there, so callers
    // that need the full count check the size themselves.
    bytes.resize(done);
    return true;
}

// A signed boot sector whose root folder holds a loader of some bytes: only
// the boot sector and the sectors up to the root folder's end are read.
bool HoldsBootLoader(const std::string& imageFile) {
    std::string bytes;
    // The size is tested before the signature at offset 510 is compared and the header fields are
    // picked out, since ReadHead also accepts a shorter file.
    if (!ReadHead(imageFile, kSectorSize, bytes) || bytes.size() < kSectorSize ||
        bytes.compare(510, 2, "\x55\xAA") != 0)
        return false;
    const std::uint32_t sectorSize = Little16(bytes, 11), reserved = Little16(bytes, 14);
    const std::uint32_t fats = static_cast<unsigned char>(bytes[16]), rootEntries = Little16(bytes, 17);
    const std::uint32_t fatSectors = Little16(bytes, 22);
    // A root folder of no entries is how FAT32 marks that it has no fixed root area, so such a
    // volume is not searched.
    if (sectorSize < kSectorSize || sectorSize > 4096 || rootEntries == 0) return false;
    // The root folder follows the reserved sectors and the FATs. With 512-byte sectors, 1 reserved
    // sector, 2 FATs of 9 sectors and 224 entries, it starts at 19 * 512 = 9728 and ends at 9728 +
    // 224 * 32 = 16896. The 64-bit sums cannot overflow with these field widths.
    const std::uint64_t rootStart = (std::uint64_t(reserved) + std::uint64_t(fats) * fatSectors) * sectorSize;
    const std::uint64_t rootEnd = rootStart + std::uint64_t(rootEntries) * 32;
    // The limit comes first because rootEnd is computed from the image's own fields and sets how
    // much memory ReadHead allocates. The second read starts again at the file's beginning, so the
    // offsets stay absolute, and the exact size check keeps every 32-byte entry below within
    // `bytes`.
    if (rootEnd > kLargestImage || !ReadHead(imageFile, static_cast<std::size_t>(rootEnd), bytes) ||
        bytes.size() != rootEnd)
        return false;
    for (std::uint64_t at = rootStart; at < rootEnd; at += 32) {
        const char first = bytes[static_cast<std::size_t>(at)];
        // A zero first byte marks the end of the used entries in a FAT folder; what follows it is
        // not looked at.
        if (first == '\0') break;
        const auto attributes = static_cast<unsigned char>(bytes[static_cast<std::size_t>(at) + 11]);
        // Not a long name's piece, a volume label or a folder.
        if ((attributes & 0x18) != 0 || bytes.compare(static_cast<std::size_t>(at), 11, kBootLoaderEntry) != 0)
            continue;
        const std::size_t size = static_cast<std::size_t>(at) + 28;
        // The entry's 32-bit length is tested as two 16-bit halves. An entry of length zero does
        // not count as a loader, and the search goes on.
        if (Little16(bytes, size) != 0 || Little16(bytes, size + 2) != 0) return true;
    }
    return false;
}

// The first module the data name: the first required one, else the first PPP one.
std::string FirstModuleName(const std::string& appDir) {
    // Only the first 4096 bytes are read, which keeps this cheap for start-up. A name is the text
    // before the first space, so "e100 x" gives "e100"; empty lines and lines that begin with a
    // space are passed over.
    std::string bytes;
    if (ReadHead(appDir + kRequiredModulesFile, 4096, bytes))
        for (const std::string& line : SplitLines(bytes))
            if (std::string name = line.substr(0, line.find(' ')); !name.empty()) return name;
    return PPPModuleNames().empty() ? std::string() : PPPModuleNames().front();
}

// Every module the data name: the required ones, the drivers and their dependencies, the PPP ones.
std::vector<std::string> ModuleNames(const std::string& appDir) {
    // The set drops duplicates, such as a dependency shared by several drivers, and gives the
    // callers the names in sorted order whatever the order in the files. A required-modules file
    // that cannot be read adds nothing here.
    std::set<std::string> names(PPPModuleNames().begin(), PPPModuleNames().end());
    std::string bytes;
    if (ReadWholeFile(appDir + kRequiredModulesFile, bytes, kLargestDataFile))
        for (const std::string& line : SplitLines(bytes))
            if (const std::string name = line.substr(0, line.find(' ')); !name.empty()) names.insert(name);
    try {
        const TModuleConf catalogue(appDir);
        for (const TModuleInfo& module : catalogue.Modules()) {
            names.insert(module.Name);
            if (!module.Depends.empty()) names.insert(module.Depends);
        }
    } catch (const std::exception&) {
        // A catalogue that cannot be read is named as missing on its own.
    }
    return {names.begin(), names.end()};
}

// A file that cannot be read, or holds fewer than four bytes, also counts as no kernel object.
bool IsKernelObject(const std::string& path) {
    std::string head;
    return ReadHead(path, 4, head) && head == kElfMagic;
}

// Whether the module's file is there and no kernel object.
bool IsStandIn(const std::string& appDir, const std::string& name) {
    const std::string file = appDir + kModuleFolder + name + ".o";
    return CurrentPlatform().FileExists(file) && !IsKernelObject(file);
}

}  // namespace

TInstallationKind InstallationKindOf(const std::string& appDir, TKindScan scan) {
    TInstallationKind kind;
    kind.BootLoader = HoldsBootLoader(appDir + kBaseImageFile);
    if (scan == TKindScan::FirstModule) {
        if (const std::string name = FirstModuleName(appDir); !name.empty() && IsStandIn(appDir, name))
            kind.StandInModules.push_back(name + ".o");
        return kind;
    }
    // The note of a disk that does not boot needs no module looked at.
    if (!kind.BootLoader) return kind;
    for (const std::string& name : ModuleNames(appDir))
        if (IsStandIn(appDir, name)) {
            kind.StandInModules.push_back(name + ".o");
            // One name is enough, since Distributions() and the texts below ask only whether the
            // list is empty.
            break;
        }
    return kind;
}

std::string InstallationKindText(const TInstallationKind& kind) {
    if (kind.Distributions()) return "the distribution's own: the base image boots and the modules are kernel modules";
    std::string text = "stand-ins: ";
    if (!kind.BootLoader) text += "the base image holds no boot loader";
    if (!kind.StandInModules.empty())
        text += std::string(kind.BootLoader ? "" : ", and ") + "the module files are no kernel modules";
    return text;
}

std::string DiskKindNote(const TInstallationKind& kind) {
    if (kind.Distributions()) return "";
    // The missing boot loader takes precedence: when the disk cannot boot, the state of its
    // modules is not mentioned.
    if (!kind.BootLoader)
        return "This disk carries the router's settings, but it will not boot: the base image of this installation "
               "holds no boot loader. Build it again from the distribution's own installation data to get a disk "
               "that boots.";
    return "This disk boots, but its driver archive holds stand-ins for kernel modules, so the router cannot use its "
           "network cards. Build it again from the distribution's own installation data.";
}

std::vector<std::string> MissingInstallationFiles(const std::string& appDir) {
    std::vector<std::string> missing;
    Platform& platform = CurrentPlatform();
    for (const char* file : {kNetmodsFile, kNetcardsFile, kRequiredModulesFile, kBaseManifestFile, kBaseImageFile})
        if (!platform.FileExists(appDir + file)) missing.emplace_back(file);
    // The module names come from the data files themselves. If one of those is absent, the names
    // it would give are absent too, but the loop above has already listed the file.
    for (const std::string& name : ModuleNames(appDir)) {
        const std::string file = std::string(kModuleFolder) + name + ".o";
        if (!platform.FileExists(appDir + file)) missing.push_back(file);
    }
    return missing;
}

std::vector<std::string> InstallationModuleFiles(const std::string& appDir) {
    std::vector<std::string> files;
    for (const std::string& name : ModuleNames(appDir)) files.push_back(std::string(kModuleFolder) + name + ".o");
    return files;
}

std::optional<std::string> UseInstallationData(Platform& platform, TStartup& startup, const std::string& dataDir) {
    // The data files' lengths before anything of them is read.
    if (std::optional<std::string> refusal = DataFileSizeRefusal(platform, dataDir)) return refusal;
    const std::vector<std::string> missing = MissingInstallationFiles(dataDir);
    if (!missing.empty()) return MissingFilesText(platform.NativePath(dataDir), missing);
    // Runs only once no file is missing, as InstallationDataRefusal takes for granted.
    if (std::optional<std::string> refusal = InstallationDataRefusal(platform, dataDir)) return refusal;
    std::unique_ptr<TModuleConf> catalogue;
    try {
        // The catalogue is read into a local first, so that a failure leaves `startup` with its
        // old folder and catalogue still matching each other.
        catalogue = std::make_unique<TModuleConf>(dataDir);
    } catch (...) {
        return "Unable to load network driver list!";
    }
    // Reached only when every check has passed; the folder is protected before `startup` begins to
    // point to it.
    platform.ProtectInstallation(dataDir);
    startup.AppDir = dataDir;
    startup.Catalogue = std::move(catalogue);
    return std::nullopt;
}

std::string MissingFilesText(const std::string& nativeFolder, const std::vector<std::string>& missing) {
    constexpr std::size_t kNamed = 5;
    std::string text = "The installation data in \"" + nativeFolder + "\" lack ";
    // Two missing files read "a and b", three "a, b and c". With seven, the first five are joined
    // by commas alone and the line after the loop adds " and 2 more files".
    for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    if (missing.size() > kNamed) text += " and " + std::to_string(missing.size() - kNamed) + " more files";
    return text + ".";
}

}  // namespace tamrix
