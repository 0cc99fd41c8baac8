// Copies onto the floppy: "a:\..." is a file in the FAT volume of the drive A:
// target, written with mtools so nothing has to be mounted.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_platform.h"
#include "platform/posix/posix_target.h"
#include "platform/posix/posix_tool.h"

namespace tamrix {
namespace {

const std::vector<std::string> kToolEnvironment = {"MTOOLS_SKIP_CHECK=1"};

// "a:\config\tamrix.cfg" -> "::/config/tamrix.cfg".
std::string VolumePath(const std::string& floppyPath) {
    std::string path = "::/" + floppyPath.substr(3);
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

bool FolderExists(const std::string& target, const std::string& folder) {
    // The trailing slash makes mdir list only a folder, never a file.
    return posix::RunTool({"mdir", "-i", target, "-b", folder + "/"}, kToolEnvironment).exitCode == 0;
}

bool EntryExists(const std::string& target, const std::string& path) {
    auto result = posix::RunTool({"mdir", "-i", target, "-b", path}, kToolEnvironment);
    return result.exitCode == 0;
}

}  // namespace

bool PosixPlatform::CopyToFloppy(const std::string& source, const std::string& floppyPath, bool failIfExists) {
    const std::string volumePath = VolumePath(floppyPath);
    if (volumePath.size() <= 3 || volumePath.back() == '/') {
        SetLastError(win::ERROR_INVALID_PARAMETER);
        return false;
    }
    // The source must be a readable file; mcopy would copy a folder's tree.
    std::string nativeSource = NativePath(source);
    {
        auto in = OpenRead(source);
        if (!in) return false;
    }
    // A relative name such as "c:x" or "-x" would read to mcopy as a drive or an option.
    if (nativeSource.empty() || nativeSource[0] != '/') nativeSource = "./" + nativeSource;

    const std::string target = DriveATarget();
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetLastError(errno == ENOENT ? win::ERROR_NOT_READY : WindowsErrorFromErrno(errno));
        return false;
    }
    const std::uint32_t refusal = posix::TargetRefusal(fd, target);
    ::close(fd);
    if (refusal != 0) {
        SetLastError(refusal);
        return false;
    }

    const std::string folder = volumePath.substr(0, volumePath.rfind('/'));
    if (folder != "::" && !FolderExists(target, folder)) {
        SetLastError(FolderExists(target, "::") ? win::ERROR_PATH_NOT_FOUND : win::ERROR_NOT_DOS_DISK);
        return false;
    }
    if (failIfExists && EntryExists(target, volumePath)) {
        SetLastError(win::ERROR_FILE_EXISTS);
        return false;
    }
    // -o -D o: replace a file of the same name; -m keeps the last-write time as a copy does.
    auto result = posix::RunTool({"mcopy", "-i", target, "-o", "-D", "o", "-n", "-m", nativeSource, volumePath},
                                 kToolEnvironment);
    if (!result.started) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return false;
    }
    if (result.exitCode != 0) {
        if (result.output.find("Disk full") != std::string::npos)
            SetLastError(win::ERROR_DISK_FULL);
        else if (result.output.find("not found") != std::string::npos)
            SetLastError(win::ERROR_PATH_NOT_FOUND);
        else
            SetLastError(win::ERROR_WRITE_FAULT);
        return false;
    }
    return true;
}

}  // namespace tamrix
