// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_imagedrive.h"

#include <cwctype>
#include <iterator>

#include "platform/platform.h"
#include "platform/win32/win32_text.h"

#include "platform/win32/win32_windows.h"

namespace tamrix::win32 {
namespace {

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

// Exactly two characters: "A:\" is no drive letter here, and HoldDriveA would take it for an image
// file's path.
bool IsDriveLetter(const std::string& drive) {
    return drive.size() == 2 && drive[1] == ':' &&
           ((drive[0] >= 'A' && drive[0] <= 'Z') || (drive[0] >= 'a' && drive[0] <= 'z'));
}

bool IsFloppyPath(const std::string& path) {
    return path.size() >= 3 && (path[0] == 'a' || path[0] == 'A') && path[1] == ':' && path[2] == '\\';
}

// The prefix is four characters long: "\\.\C:\new.img" gives "C:\new.img", while "\\.\A:" leaves
// "A:" and so gives nothing.
std::optional<std::string> ImageOfRawName(const std::string& name) {
    if (name.rfind("\\\\.\\", 0) != 0) return std::nullopt;
    const std::string drive = name.substr(4);
    if (drive.empty() || IsDriveLetter(drive)) return std::nullopt;
    return drive;
}

std::optional<TImageRefusal> ImageRefusal(const std::string& path, const std::string& installation) {
    const std::wstring name = SystemName(path);
    if (!installation.empty()) {
        std::wstring folder = SystemName(installation);
        // Without the closing backslash, a folder "C:\Disk" would also claim "C:\Disk2\a.img" as
        // its own.
        if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
        // Both sides are lowered, since Windows names usually ignore case; rfind at position 0
        // tests the prefix only.
        if (Lower(name).rfind(Lower(folder), 0) == 0)
            return TImageRefusal{ERROR_ACCESS_DENIED,
                                 path +
                                     " lies in the program's own folder, whose files every disk is made from: "
                                     "choose a file elsewhere."};
    }
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A file that is not there yet is no refusal, since a build may create it. Other failures to
    // read the attributes pass here too and are left to the open that follows.
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TImageRefusal{ERROR_ACCESS_DENIED, path + " is a folder, not a floppy drive or an image file."};
    const std::uint64_t size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    // Takes the last entry of kFloppySizes as the largest, so the table must end with it.
    if (size > kFloppySizes[std::size(kFloppySizes) - 1])
        return TImageRefusal{ERROR_FILE_TOO_LARGE, path + " is larger than a floppy disk (" + Grouped(size) +
                                                       " bytes): it is no floppy image."};
    // An empty file passes, as a new image does. Larger files were turned away above with their
    // own code, so this one covers odd sizes up to the largest floppy.
    if (size != 0 && !IsFloppySize(size))
        return TImageRefusal{ERROR_UNRECOGNIZED_MEDIA,
                             path + " is not a floppy image: it holds " + Grouped(size) +
                                 " bytes, while a floppy image holds " + FloppySizesText() +
                                 " bytes. Choose a new file, an empty one or a floppy image."};
    return std::nullopt;
}

}  // namespace tamrix::win32
