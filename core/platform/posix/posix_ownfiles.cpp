// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/posix/posix_ownfiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/posix/posix_inuse.h"

namespace tamrix::posix {
namespace {

namespace fs = std::filesystem;

// An installation is a few hundred files; a folder far larger is not one,
// and is not walked to the end.
constexpr std::size_t kMostEntries = 100000;
// Loop devices stacked deeper than this are not followed.
constexpr int kDeepestStack = 8;

struct Installation {
    std::string folder;  // its real path
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<Installation>& Protected() {
    static std::optional<Installation> installation;
    return installation;
}

std::optional<std::string> RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return std::nullopt;
    std::string result = real;
    std::free(real);
    return result;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// True when the folder is the installation folder or lies inside it. The
// folders on its way up are compared by identity, so a bind mount of the
// installation elsewhere, or a link into it, leads to the same answer.
bool InsideInstallation(const Installation& own, const std::string& folder) {
    std::optional<std::string> path = RealPath(folder);
    if (!path) return false;
    for (;;) {
        struct stat st {};
        if (::stat(path->c_str(), &st) == 0 && st.st_dev == own.device && st.st_ino == own.inode) return true;
        if (*path == "/") return false;
        *path = FolderOf(*path);
    }
}

// True when the file (device and inode) is one of the installation's, also
// through a link of the installation that leads outside it.
bool IsOwnFile(const Installation& own, dev_t device, ino_t inode) {
    std::error_code error;
    fs::recursive_directory_iterator entry(own.folder, fs::directory_options::skip_permission_denied, error);
    for (std::size_t seen = 0; !error && entry != fs::recursive_directory_iterator() && seen < kMostEntries;
         entry.increment(error), ++seen) {
        struct stat st {};
        if (::stat(entry->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode)
            return true;
    }
    return false;
}

// True when the loop devices under the block device end on one of the installation's files.
bool StandsOnOwnFile(const Installation& own, dev_t device) {
    const std::vector<LoopBinding> loops = AttachedLoopDevices();
    for (int depth = 0; depth < kDeepestStack; ++depth) {
        const std::optional<LoopBinding> binding = BindingOf(loops, device);
        if (!binding || !binding->known) return false;
        if (!binding->backing.blockDevice) return IsOwnFile(own, binding->backing.device, binding->backing.inode);
        device = binding->backing.device;
    }
    return false;
}

std::string ChooseElsewhere(const Installation& own) {
    return " (in " + own.folder + "), from which every floppy is made. Choose a floppy drive, or an image file " +
           "outside that folder.";
}

}  // namespace

void SetInstallationFolder(const std::string& folder) {
    Protected().reset();
    if (folder.empty()) return;
    Installation own;
    own.folder = RealPath(folder).value_or(folder);
    struct stat st {};
    if (::stat(own.folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    own.device = st.st_dev;
    own.inode = st.st_ino;
    Protected() = own;
}

std::optional<std::string> OwnFileRefusal(int fd, const std::string& path) {
    const std::optional<Installation>& own = Protected();
    if (!own) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    if (S_ISBLK(st.st_mode)) {
        if (StandsOnOwnFile(*own, st.st_rdev))
            return path + " stands on one of this program's own files" + ChooseElsewhere(*own);
        return std::nullopt;
    }
    // The name the descriptor really has, whatever links led to it.
    const std::optional<std::string> real = RealPath("/proc/self/fd/" + std::to_string(fd));
    if (IsOwnFile(*own, st.st_dev, st.st_ino) || (real && InsideInstallation(*own, FolderOf(*real))))
        return path + " is one of this program's own files" + ChooseElsewhere(*own);
    return std::nullopt;
}

std::optional<std::string> OwnFolderRefusal(const std::string& path) {
    const std::optional<Installation>& own = Protected();
    if (!own || !InsideInstallation(*own, FolderOf(path))) return std::nullopt;
    return path + " would be one of this program's own files" + ChooseElsewhere(*own);
}

}  // namespace tamrix::posix
