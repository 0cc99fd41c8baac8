// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file that must lie inside a folder. The name is not enough: a
// link inside the folder can lead anywhere the user may read, so the file
// opened is judged by where the kernel says it is.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/posix/posix_descriptor.h"
#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

// What the descriptor opened, every link on the way followed; empty when the kernel cannot tell.
std::string OpenedName(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string RealFolder(const std::string& native) {
    char* real = ::realpath(native.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string folder = real;
    std::free(real);
    if (folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::unique_ptr<PlatformFile> PosixPlatform::OpenReadInside(const std::string& folder, const std::string& path) {
    if (IsFloppyPath(path)) return OpenRead(path);
    const posix::Descriptor opened(::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (opened.fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(opened.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(S_ISDIR(st.st_mode) ? win::ERROR_ACCESS_DENIED : win::ERROR_CANT_ACCESS_FILE);
        return nullptr;
    }
    const std::string name = OpenedName(opened.fd);
    const std::string inside = RealFolder(NativePath(folder));
    if (name.empty() || inside.empty() || name.size() <= inside.size() || name.compare(0, inside.size(), inside) != 0) {
        SetLastError(win::ERROR_CANT_RESOLVE_FILENAME, "It leads to \"" +
                                                           (name.empty() ? std::string("an unknown place") : name) +
                                                           "\", outside \"" + NativePath(folder) + "\".");
        return nullptr;
    }
    // The file already checked, opened once more as every other read is.
    return OpenRead("/proc/self/fd/" + std::to_string(opened.fd));
}

}  // namespace tamrix
