// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/win32/win32_reasons.h"

#include <utility>

#include "platform/win32/win32_text.h"

#include "platform/win32/win32_windows.h"

namespace tamrix::win32 {
namespace {

constexpr int kAnyAct = -1;

// One fault: its number, the act it means this for (or any), and its
// sentence for a drive (the raw drive, or a file whose fault is the disk's)
// and for a plain file. "{drive}" stands for "drive A:", "{file}" for the
// file's name and "{folder}" for its folder; a sentence that begins with the
// drive begins with a capital. An empty sentence leaves the fault to a later
// line or to the system's words.
struct TReasonEntry {
    DWORD Code;
    int Act;
    const char* Drive;
    const char* File;
};

constexpr const char kInUse[] =
    "{drive} is in use by another program: close the windows and programs that show or use its files, then try "
    "again.";
constexpr const char kDriveFault[] =
    "{drive} could not write the disk: the drive reported an input/output error; try another disk.";
constexpr const char kReadFault[] =
    "The disk in {drive} could not be read: the drive reported an input/output error; try another disk.";
constexpr const char kNoDrive[] = "This PC has no floppy {drive}.";
constexpr const char kNoFileSystem[] = "The disk in {drive} holds no file system Windows can read; try another disk.";

const TReasonEntry kReasons[] = {
    {ERROR_FILE_NOT_FOUND, kAnyAct, kNoDrive, "{file} does not exist."},
    {ERROR_PATH_NOT_FOUND, kAnyAct, kNoDrive, "The folder {folder} does not exist."},
    {ERROR_DEV_NOT_EXIST, kAnyAct, kNoDrive, "The drive of {file} is no longer there."},
    {ERROR_BAD_UNIT, kAnyAct, kNoDrive, "The drive of {file} is no longer there."},
    {ERROR_ACCESS_DENIED, static_cast<int>(TargetAct::Claim), kInUse, "{file} is in use by another program."},
    // A drive that opened for writing and then refuses the write holds a
    // protected disk (Wine says so with "access denied").
    {ERROR_ACCESS_DENIED, static_cast<int>(TargetAct::Write), "{drive} is write-protected.",
     "You may not write to {file}: choose a file in a folder of your own."},
    {ERROR_ACCESS_DENIED, static_cast<int>(TargetAct::Read), "You may not read the disk in {drive}.",
     "You may not read {file}."},
    {ERROR_ACCESS_DENIED, kAnyAct,
     "You may not write to {drive}: close the programs that use the floppy; if that does not help, ask the "
     "PC's administrator to let you use floppy drives.",
     "You may not write to {file}: choose a file in a folder of your own."},
    {ERROR_WRITE_PROTECT, kAnyAct, "{drive} is write-protected.", "{file} lies on a write-protected disk."},
    {ERROR_NOT_READY, kAnyAct, "There is no disk in {drive}.", "There is no disk in the drive of {file}."},
    {ERROR_SHARING_VIOLATION, kAnyAct, kInUse, "{file} is in use by another program."},
    {ERROR_LOCK_VIOLATION, kAnyAct, kInUse, "{file} is in use by another program."},
    {ERROR_BUSY, kAnyAct, kInUse, "{file} is in use by another program."},
    {ERROR_DISK_FULL, kAnyAct, "{drive} has no room for the whole image.", "The disk that holds {file} is full."},
    {ERROR_HANDLE_DISK_FULL, kAnyAct, "{drive} has no room for the whole image.",
     "The disk that holds {file} is full."},
    {ERROR_MEDIA_CHANGED, kAnyAct, "The disk in {drive} was changed during the build.", ""},
    {ERROR_DEVICE_NOT_CONNECTED, kAnyAct, "{drive} was disconnected during the build.",
     "The drive of {file} was disconnected."},
    {ERROR_UNRECOGNIZED_MEDIA, kAnyAct, kNoFileSystem, ""},
    {ERROR_NOT_DOS_DISK, kAnyAct, kNoFileSystem, ""},
    {ERROR_UNRECOGNIZED_VOLUME, kAnyAct, kNoFileSystem, ""},
    {ERROR_CRC, static_cast<int>(TargetAct::Read), kReadFault, ""},
    {ERROR_SECTOR_NOT_FOUND, static_cast<int>(TargetAct::Read), kReadFault, ""},
    {ERROR_READ_FAULT, kAnyAct, kReadFault, ""},
    {ERROR_CRC, kAnyAct, kDriveFault, ""},
    {ERROR_SECTOR_NOT_FOUND, kAnyAct, kDriveFault, ""},
    {ERROR_WRITE_FAULT, kAnyAct, kDriveFault, ""},
    {ERROR_GEN_FAILURE, kAnyAct, kDriveFault, ""},
    {ERROR_IO_DEVICE, kAnyAct, kDriveFault, ""},
    {ERROR_FILENAME_EXCED_RANGE, kAnyAct, "", "The name {file} is too long."},
    {ERROR_INVALID_NAME, kAnyAct, "", "{file} is not a name Windows takes for a file."},
    {ERROR_NOT_ENOUGH_MEMORY, kAnyAct, "Windows has too little memory left.", "Windows has too little memory left."},
    {ERROR_OUTOFMEMORY, kAnyAct, "Windows has too little memory left.", "Windows has too little memory left."},
};

// The sentence with its places filled in one pass, so a name that holds
// "{file}" stays as it is.
std::string Filled(const std::string& text, const std::string& drive, const std::string& file,
                   const std::string& folder) {
    const std::pair<const char*, const std::string*> places[] = {
        {"{drive}", &drive}, {"{file}", &file}, {"{folder}", &folder}};
    std::string filled;
    for (std::size_t at = 0; at < text.size();) {
        bool replaced = false;
        for (const auto& [key, value] : places) {
            const std::string name = key;
            if (text.compare(at, name.size(), name) != 0) continue;
            filled += *value;
            at += name.size();
            replaced = true;
            break;
        }
        if (!replaced) filled += text[at++];
    }
    return filled;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    return slash == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, slash);
}

bool IsRawDrive(const std::string& target) {
    return target.size() == 6 && target.rfind("\\\\.\\", 0) == 0 && target[5] == ':';
}

// A file on a floppy drive has the disk's faults; one on a hard disk its own.
bool OnFloppyDrive(const std::string& target, char letter) {
    if (letter == 0) return false;
    if (IsRawDrive(target)) return true;
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    return ::GetDriveTypeW(root) == DRIVE_REMOVABLE || letter == 'A' || letter == 'B';
}

// What stands under a file's name tells more than a number: a folder
// and a read-only file both fail their opens with "access denied".
std::string FileKindReason(const std::string& target) {
    const DWORD attributes = ::GetFileAttributesW(SystemName(target).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return {};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return target + " is a folder, not a file.";
    if (attributes & FILE_ATTRIBUTE_READONLY) return target + " is read-only.";
    return {};
}

}  // namespace

char DriveLetterOf(const std::string& target) {
    std::string name = target;
    if (IsRawDrive(name)) name = name.substr(4);
    if (name.size() < 2 || name[1] != ':') return 0;
    const char letter = name[0];
    if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

bool DriveExists(char letter) {
    const wchar_t root[] = {static_cast<wchar_t>(letter), L':', L'\\', L'\0'};
    return ::GetDriveTypeW(root) != DRIVE_NO_ROOT_DIR;
}

std::string MissingDriveReason(char letter) { return Filled(kNoDrive, std::string("drive ") + letter + ":", {}, {}); }

std::string SystemText(std::uint32_t code) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string sentence = length > 0 ? Utf8(std::wstring(text, length)) : std::string();
    if (text != nullptr) ::LocalFree(text);
    while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r' || sentence.back() == ' '))
        sentence.pop_back();
    return sentence.empty() ? "Windows error " + std::to_string(code) : sentence;
}

std::string ErrorReason(std::uint32_t code, const std::string& target, TargetAct act) {
    const char letter = DriveLetterOf(target);
    const bool drive = OnFloppyDrive(target, letter);
    const std::string driveName = std::string("drive ") + letter + ":";
    // A drive that is not there at all fails a file on it with "path not
    // found" or "not ready": neither says so.
    if (drive && !DriveExists(letter)) return MissingDriveReason(letter);
    // A drive that is there but whose device cannot be found has no disk in it.
    if (drive && IsRawDrive(target) && (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND))
        return Filled("There is no disk in {drive}.", driveName, target, {});
    if (!drive && code == ERROR_ACCESS_DENIED && act != TargetAct::Claim) {
        const std::string kind = FileKindReason(target);
        if (!kind.empty()) return kind;
    }
    for (const TReasonEntry& entry : kReasons) {
        if (entry.Code != code || (entry.Act != kAnyAct && entry.Act != static_cast<int>(act))) continue;
        const std::string text = drive ? entry.Drive : entry.File;
        if (text.empty()) break;
        std::string filled = Filled(text, driveName, target, FolderOf(target));
        // A sentence that begins with the drive begins with a capital.
        if (text.rfind("{drive}", 0) == 0) filled[0] = 'D';
        return filled;
    }
    // What the table does not know, in the system's words, with its target.
    std::string sentence = SystemText(code);
    if (!sentence.empty() && sentence.back() == '.') sentence.pop_back();
    return sentence + " (" + (drive ? driveName : target) + ").";
}

}  // namespace tamrix::win32
