// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/floppydrives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "text/parse.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

// Finds floppy drives by reading the block device folders under sys/block and the matching udev
// entries. FindFloppyDrives settles the size of each device's disk first, since that size can
// decide whether the device counts as a floppy drive, and then gathers its names. Files that are
// missing read as empty text, so a device without a vendor, model or udev entry still goes
// through. FloppyDriveDescription turns a drive found this way into a line of text.
std::string FirstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The "E:KEY=value" properties of a device's udev database entry.
std::map<std::string, std::string> UdevProperties(const fs::path& entry) {
    std::map<std::string, std::string> properties;
    std::ifstream in(entry);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("E:", 0) != 0) continue;
        const std::size_t equals = line.find('=');
        // Only the first equals sign splits the line, so a value may hold more of them. The key
        // starts at 2, after "E:".
        if (equals != std::string::npos) properties[line.substr(2, equals - 2)] = line.substr(equals + 1);
    }
    return properties;
}

// udev writes blanks in vendor and model names as underscores.
std::string UdevName(const std::map<std::string, std::string>& properties, const std::string& key) {
    const auto found = properties.find(key);
    if (found == properties.end()) return {};
    std::string name = found->second;
    std::replace(name.begin(), name.end(), '_', ' ');
    return Trim(name);
}

// Takes "fd0" but not "fd" alone or a name with anything but digits after it.
bool IsKernelFloppy(const std::string& name) {
    return name.size() > 2 && name.compare(0, 2, "fd") == 0 &&
           std::all_of(name.begin() + 2, name.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

std::string SizeText(std::uint64_t size) {
    switch (size) {
        case 0: return "no disk";
        case 737280: return "720 KB";
        case 1474560: return "1.44 MB";
        case 2949120: return "2.88 MB";
        // Other sizes are cut to whole KB: 1228800 bytes read as "1200 KB".
        default: return std::to_string(size / 1024) + " KB";
    }
}

}  // namespace

std::vector<TFloppyDrive> FindFloppyDrives(const std::string& root, const TMediumSize& mediumSize) {
    std::vector<TFloppyDrive> drives;
    const fs::path base(root);
    std::error_code error;
    // With the error code given, a sys/block that cannot be opened leaves the loop with nothing to
    // do instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(base / "sys/block", error)) {
        const fs::path& block = entry.path();
        const std::string name = block.filename().string();
        std::uint64_t sectors = 0;
        std::istringstream(FirstLine(block / "size")) >> sectors;
        // The kernel counts this size in units of 512 bytes whatever the device's own sector size.
        std::uint64_t size = sectors * 512;
        // An answer of 0 replaces the kernel's size, as it means an empty drive; no answer keeps
        // the kernel's.
        if (mediumSize && Trim(FirstLine(block / "removable")) == "1") size = mediumSize("/dev/" + name).value_or(size);
        // The database entry is named after the device number: "2:0" in dev leads to "b2:0".
        const auto udev = UdevProperties(base / "run/udev/data" / ("b" + Trim(FirstLine(block / "dev"))));
        const auto floppyMark = udev.find("ID_DRIVE_FLOPPY");
        const bool markedFloppy = floppyMark != udev.end() && floppyMark->second == "1";
        // Loop, RAM and mapper devices have no hardware behind them: a
        // floppy-sized one is an image someone attached, not a drive.
        const bool hardware = fs::exists(block / "device", error);
        // The name or the udev mark is enough on its own, so such a drive is listed even when
        // empty. Any other device needs both hardware and a disk of a floppy's size.
        if (!IsKernelFloppy(name) && !markedFloppy && !(hardware && IsFloppySize(size))) continue;

        TFloppyDrive drive;
        drive.Device = "/dev/" + name;
        drive.Size = size;
        drive.Vendor = Trim(FirstLine(block / "device/vendor"));
        drive.Model = Trim(FirstLine(block / "device/model"));
        // The names from udev only fill in what the device's own files leave empty.
        if (drive.Vendor.empty()) drive.Vendor = UdevName(udev, "ID_VENDOR");
        if (drive.Model.empty()) drive.Model = UdevName(udev, "ID_MODEL");
        drives.push_back(drive);
    }
    // Directory order is unspecified, so the list is sorted. The names compare as text, which puts
    // "/dev/fd10" before "/dev/fd2".
    std::sort(drives.begin(), drives.end(),
              [](const TFloppyDrive& a, const TFloppyDrive& b) { return a.Device < b.Device; });
    return drives;
}

std::string FloppyDriveDescription(const TFloppyDrive& drive) {
    std::string text = drive.Device;
    // Trim drops the joining blank when the vendor or the model is empty; with both empty the name
    // is left out, as in "/dev/fd0   no disk".
    std::string name = Trim(drive.Vendor + " " + drive.Model);
    if (!name.empty()) text += "   " + name;
    return text + "   " + SizeText(drive.Size);
}

}  // namespace tamrix
