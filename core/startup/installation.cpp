// SPDX-License-Identifier: GPL-3.0-or-later
#include "startup/installation.h"

#include <set>

#include "catalogue/netmods.h"
#include "config/modulelist.h"
#include "floppy/fatvolume.h"
#include "floppy/floppyio.h"
#include "platform/platform.h"
#include "startup/folderfiles.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// The loader SYSLINUX puts in the root of a FAT boot floppy.
constexpr const char* kBootLoaderFile = "a:\\ldlinux.sys";
constexpr const char kElfMagic[] =
    "\x7f"
    "ELF";

// Every module the data name: the required ones, the drivers and their dependencies, the PPP ones.
std::vector<std::string> ModuleNames(const std::string& appDir) {
    std::set<std::string> names(PPPModuleNames().begin(), PPPModuleNames().end());
    std::string bytes;
    if (ReadWholeFile(appDir + kRequiredModulesFile, bytes))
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

bool IsKernelObject(const std::string& path) {
    std::unique_ptr<PlatformFile> file = CurrentPlatform().OpenRead(path);
    if (!file) return false;
    char head[4] = {};
    const bool object = file->Read(head, sizeof head) == 4 && std::string(head, 4) == kElfMagic;
    file->Close();
    return object;
}

}  // namespace

TInstallationKind InstallationKindOf(const std::string& appDir, TKindScan scan) {
    TInstallationKind kind;
    std::string image, loader;
    if (ReadWholeFile(appDir + kBaseImageFile, image, kLargestImage) && image.size() >= 512)
        kind.BootLoader = image.compare(510, 2, "\x55\xAA") == 0 &&
                          ReadFatFile(image, kBootLoaderFile, loader) == TFatLookup::Found && !loader.empty();
    if (scan == TKindScan::ForTheNote && !kind.BootLoader) return kind;
    for (const std::string& name : ModuleNames(appDir)) {
        const std::string file = std::string(kModuleFolder) + name + ".o";
        if (CurrentPlatform().FileExists(appDir + file) && !IsKernelObject(appDir + file)) {
            kind.StandInModules.push_back(name + ".o");
            if (scan == TKindScan::ForTheNote) break;
        }
    }
    return kind;
}

std::string InstallationKindText(const TInstallationKind& kind) {
    if (kind.Distributions()) return "the distribution's own: the base image boots and the modules are kernel modules";
    std::string text = "stand-ins: ";
    if (!kind.BootLoader) text += "the base image holds no boot loader";
    if (!kind.StandInModules.empty())
        text += std::string(kind.BootLoader ? "" : ", and ") + std::to_string(kind.StandInModules.size()) +
                " module files are no kernel modules";
    return text;
}

std::string DiskKindNote(const TInstallationKind& kind) {
    if (kind.Distributions()) return "";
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
    for (const std::string& name : ModuleNames(appDir)) {
        const std::string file = std::string(kModuleFolder) + name + ".o";
        if (!platform.FileExists(appDir + file)) missing.push_back(file);
    }
    return missing;
}

std::optional<std::string> UseInstallationData(Platform& platform, TStartup& startup, const std::string& dataDir) {
    const std::vector<std::string> missing = MissingInstallationFiles(dataDir);
    if (!missing.empty()) return MissingFilesText(platform.NativePath(dataDir), missing);
    std::unique_ptr<TModuleConf> catalogue;
    try {
        catalogue = std::make_unique<TModuleConf>(dataDir);
    } catch (...) {
        return "Unable to load network driver list!";
    }
    platform.ProtectInstallation(dataDir);
    startup.AppDir = dataDir;
    startup.Catalogue = std::move(catalogue);
    return std::nullopt;
}

std::string MissingFilesText(const std::string& nativeFolder, const std::vector<std::string>& missing) {
    constexpr std::size_t kNamed = 5;
    std::string text = "The installation data in \"" + nativeFolder + "\" lack ";
    for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i)
        text += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
    if (missing.size() > kNamed) text += " and " + std::to_string(missing.size() - kNamed) + " more files";
    return text + ".";
}

}  // namespace tamrix
