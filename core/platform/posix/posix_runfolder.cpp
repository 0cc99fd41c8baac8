// SPDX-License-Identifier: GPL-3.0-or-later
// The run's own folder on POSIX: made by mkdtemp (mode 0700), and marked as
// in use by an flock on the folder itself, which the kernel drops when the
// process ends however it ends. A folder whose lock can be taken is a dead
// run's.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/posix/posix_platform.h"
#include "platform/runfoldername.h"

namespace tamrix {
namespace {

// The open folders whose locks mark this process's runs, by native path.
std::mutex heldLock;
std::map<std::string, int> held;

std::string ProgramForm(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

std::optional<std::string> PosixPlatform::MakeRunFolder(const std::string& parent) {
    const std::string nativeParent = NativePath(parent);
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::string pattern = nativeParent + "/" + kRunFolderPrefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            SetLastErrorFromErrno(errno);
            return std::nullopt;
        }
        const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            SetLastErrorFromErrno(errno);
            if (fd >= 0) ::close(fd);
            ::rmdir(pattern.c_str());
            return std::nullopt;
        }
        // Another start-up's clean-up may have taken the folder for a dead
        // one in the moment before the lock: then the name is gone or new.
        struct stat opened {
        }, named{};
        if (::fstat(fd, &opened) == 0 && ::lstat(pattern.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev) {
            const std::lock_guard<std::mutex> guard(heldLock);
            held[pattern] = fd;
            return ProgramForm(pattern);
        }
        ::close(fd);
    }
    SetLastError(win::ERROR_ALREADY_EXISTS);
    return std::nullopt;
}

std::vector<std::string> PosixPlatform::DeadRunFolders(const std::string& parent) {
    std::vector<std::string> dead;
    const std::string nativeParent = NativePath(parent) + "/";
    DIR* folder = ::opendir(nativeParent.c_str());
    if (folder == nullptr) return dead;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (!IsRunFolderName(name, RunFolderLetters::AnyCase)) continue;
        const std::string path = nativeParent + name;
        // Only a real folder of this user's own that no one else may enter.
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
            (info.st_mode & 077) != 0)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) dead.push_back(ProgramForm(path));
        ::close(fd);
    }
    ::closedir(folder);
    return dead;
}

bool PosixPlatform::RemoveRunFolder(const std::string& folder) {
    const std::string native = NativePath(folder);
    {
        const std::lock_guard<std::mutex> guard(heldLock);
        if (const auto it = held.find(native); it != held.end()) {
            ::close(it->second);
            held.erase(it);
        }
    }
    if (::rmdir(native.c_str()) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

}  // namespace tamrix
