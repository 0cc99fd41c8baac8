// SPDX-License-Identifier: GPL-3.0-or-later
#include "answers/diskanswers.h"

#include "answers/answerskeys.h"
#include "archive/tarreader.h"
#include "catalogue/netmods.h"
#include "config/configreader.h"
#include "floppy/diskplaces.h"
#include "net/ipcalcs.h"
#include "platform/platform.h"
#include "text/printable.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// The module list's name inside the driver archive.
constexpr const char* kArchivedModuleList = "etc/modules";

// A std::string rather than a literal, so that a plain literal can be joined to it with +.
const std::string kNotOurs = ", so it was not made by this program.";

// The lines the pool's two keys are on are worked out again from the pool's size.
std::vector<std::string> WithoutPool(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    // rfind with position 0 matches only at the start of the line, so a line that merely mentions
    // a key further on is kept.
    for (const std::string& line : lines)
        if (line.rfind("DHCPD_START_IP=", 0) != 0 && line.rfind("DHCPD_END_IP=", 0) != 0) kept.push_back(line);
    return kept;
}

// The pool's size as the DHCP page holds it: the addresses from its start to its end, less one.
std::optional<std::string> PoolSize(const TConfigAnswers& config) {
    try {
        const std::int64_t start = TIPAddress::ToInteger(TIPAddress(config.DhcpStartIP).AddressOctets);
        const std::int64_t end = TIPAddress::ToInteger(TIPAddress(config.DhcpEndIP).AddressOctets);
        if (end <= start) return std::nullopt;
        return std::to_string(end - start);
    } catch (const EIPAddress&) {
        return std::nullopt;
    }
}

// Why a disk or image cannot be read, as the user can act on it. The
// platform's reason, when it gives one, says it better than the number.
std::string UnreadableText(const TDiskRead& disk) {
    if (!disk.Reason.empty() && disk.Error != win::ERROR_FILE_TOO_LARGE) return "It cannot be read. " + disk.Reason;
    std::string text;
    switch (disk.Error) {
        case win::ERROR_FILE_NOT_FOUND:
        case win::ERROR_PATH_NOT_FOUND: text = "It does not exist."; break;
        case win::ERROR_FILE_TOO_LARGE: text = "It is larger than any floppy, so it is no floppy image."; break;
        case win::ERROR_ACCESS_DENIED: text = "It cannot be read: access is denied."; break;
        case win::ERROR_NOT_READY: text = "There is no disk in the drive."; break;
        default: text = "It cannot be read (error " + std::to_string(disk.Error) + ")."; break;
    }
    return disk.Reason.empty() ? text : text + " " + disk.Reason;
}

// Returns false so that a check can set the message and leave in one statement.
bool Refuse(std::string& message, std::string text) {
    message = std::move(text);
    return false;
}

}  // namespace

bool AnswersOfDisk(const TDiskRead& disk, const TModuleConf& catalogue, TDiskAnswers& answers, std::string& message) {
    switch (disk.Fault) {
        case TDiskFault::None: break;
        case TDiskFault::Unreadable: return Refuse(message, UnreadableText(disk));
        case TDiskFault::NoVolume:
            return Refuse(message, disk.Reason.empty() ? "It holds no FAT file system" + kNotOurs : disk.Reason);
        case TDiskFault::Damaged:
            return Refuse(message, disk.Damaged + " on it cannot be read whole; the disk may be damaged.");
    }
    const TDiskFiles& files = disk.Files;
    if (!files.Config.Present) return Refuse(message, "It holds no " + DiskFileShown(kFloppyConfig) + kNotOurs);

    TDiskAnswers read;
    read.Typed = DefaultAnswers();
    TConfigAnswers& config = read.Typed.Config;
    const std::vector<std::string> configLines = SplitLines(files.Config.Bytes);
    std::string problem;
    if (!ReadConfigLines(configLines, config, problem))
        return Refuse(message,
                      "Its " + DiskFileShown(kFloppyConfig) + " was not written by this program (" + problem + ").");
    // Text the wizard could not show as it stands would come back changed on the next disk.
    for (const TAnswersKey& key : AnswersKeys()) {
        if (key.Flag || !KeyAppliesTo(key, config.InetType)) continue;
        const std::string& text = key.Text ? *key.Text(read.Typed) : config.AdminPassword.KeptHash();
        if (!IsUtf8(text))
            return Refuse(message, "Its " + std::string(kFloppyConfig) + " holds a value for [" + key.Section + "] " +
                                       key.Key + " that is not UTF-8 text, which the wizard cannot show as it is.");
    }
    if (!AuthHash("$1$$" + config.AdminPassword.KeptHash()))
        return Refuse(message, "Its " + DiskFileShown(kFloppyConfig) + " holds no admin password hash" + kNotOurs);
    if (config.DHCPServer) {
        const std::optional<std::string> size = PoolSize(config);
        if (!size)
            return Refuse(message, "Its " + DiskFileShown(kFloppyConfig) +
                                       " holds no DHCP pool this program works out" + kNotOurs);
        read.Typed.DhcpPoolSize = *size;
    }

    if (!files.Archive.Present)
        return Refuse(message, "It holds no driver archive " + DiskFileShown(kFloppyArchive) +
                                   ", so its network cards are not known.");
    const std::optional<std::string> list = TarFileOf(files.Archive.Bytes, kArchivedModuleList);
    if (!list)
        return Refuse(message, "Its driver archive " + DiskFileShown(kFloppyArchive) +
                                   " cannot be read, or holds no module list (" + kArchivedModuleList + ").");
    TModuleAnswers modules;
    modules.Dialup = config.InetType == TInetType::Dialup;
    modules.PPP = NeedsPPP(config.InetType);
    std::vector<std::string> required;
    try {
        required = LoadLines(catalogue.AppDir() + kRequiredModulesFile);
    } catch (const std::exception&) {
        // Without the installation's list, the end of the disk's own tells the cards.
    }
    if (!ReadModuleListCards(SplitLines(*list), required, catalogue, modules, problem))
        return Refuse(message, "Its module list (" + std::string(kArchivedModuleList) + " in " +
                                   DiskFileShown(kFloppyArchive) + ") was not written by this program: " + problem +
                                   ".");
    read.Typed.Card1 = modules.Card1;
    read.Typed.Card2 = modules.Card2;

    TAnswersError error;
    if (!CheckAnswers(read.Typed, catalogue, read.Checked, error))
        return Refuse(message, "Its settings do not pass the wizard's checks here: " + AnswersErrorText(error));
    // The figures the pages work out must be the disk's own; a pool worked
    // out another way is worked out again, as the DHCP page shows it.
    if (WithoutPool(ConfigLines(read.Checked.Config)) != WithoutPool(configLines))
        return Refuse(message, "Its " + DiskFileShown(kFloppyConfig) +
                                   " holds figures the wizard does not work out from its "
                                   "addresses" +
                                   kNotOurs);
    if (NeedsPPP(config.InetType) && files.Packages.Present) read.Packages = SplitLines(files.Packages.Bytes);
    answers = std::move(read);
    return true;
}

}  // namespace tamrix
