// SPDX-License-Identifier: GPL-3.0-or-later
// Environment and file calls of the POSIX platform.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/posix/posix_ownfiles.h"
#include "platform/posix/posix_platform.h"

namespace tamrix {
namespace {

// NativePath turns this around, except for a name that holds a backslash itself: "/tmp/a\b"
// becomes "\tmp\a\b" and comes back as "/tmp/a/b". UnusableFolderName looks for such folders.
std::string ProgramForm(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Owns its descriptor from construction on, and closes it in the destructor if Close was not
// called before.
class PosixFile final : public PlatformFile {
public:
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { Close(); }

    // Loops until `count` bytes are in, so a short result means the end of the file or an error
    // after some bytes. An error gives -1 only when nothing was read before it.
    std::int64_t Read(void* buffer, std::size_t count) override {
        if (fd_ < 0) return -1;
        std::size_t done = 0;
        auto* bytes = static_cast<char*>(buffer);
        while (done < count) {
            ssize_t n = ::read(fd_, bytes + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return done > 0 ? static_cast<std::int64_t>(done) : -1;
            if (n == 0) break;
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    std::int64_t Write(const void* data, std::size_t count) override {
        if (fd_ < 0) return -1;
        std::size_t done = 0;
        const auto* bytes = static_cast<const char*>(data);
        while (done < count) {
            ssize_t n = ::write(fd_, bytes + done, count - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Remembered for Close, because the return value may hide the error: if 1000 of
                // 4096 bytes went out before it, Write returns 1000 and Close then returns false.
                // A disk that is full from the start gives 0, not -1.
                failed_ = true;
                return done > 0 || (n < 0 && errno == ENOSPC) ? static_cast<std::int64_t>(done) : -1;
            }
            done += static_cast<std::size_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    bool Close() override {
        // A repeated Close gives the same verdict again and touches no descriptor.
        if (fd_ < 0) return !failed_;
        // A close error can be the only sign that written data never arrived.
        if (::close(fd_) != 0) failed_ = true;
        // Done even when close failed: Linux has released the number by then, and a second close
        // could hit a descriptor opened since.
        fd_ = -1;
        return !failed_;
    }

private:
    int fd_;
    bool failed_ = false;
};

}  // namespace

PosixPlatform::~PosixPlatform() {
    for (auto& [handle, drive] : drives_) ::close(drive.fd);
}

bool IsFloppyPath(const std::string& path) {
    // Expects the program's form with a backslash, so callers test the path before NativePath
    // turns the separators. "a:x" and "a:/x" are no floppy paths.
    return path.size() >= 3 && (path[0] == 'a' || path[0] == 'A') && path[1] == ':' && path[2] == '\\';
}

std::optional<std::string> PosixPlatform::NativeTempFolder() {
    const char* value = std::getenv("TEMP");
    // Only an unset TEMP falls back to TMPDIR and then /tmp. A TEMP that is set but empty is an
    // error below, whereas an empty TMPDIR still leads to /tmp.
    if (value == nullptr) {
        value = std::getenv("TMPDIR");
        if (value == nullptr || *value == '\0') value = "/tmp";
    }
    if (*value == '\0') {
        SetLastError(win::ERROR_FILE_NOT_FOUND);
        return std::nullopt;
    }
    if (*value == '/') return value;
    // Every path is joined from this folder; a relative one would follow
    // whatever folder a later call happens to run in.
    std::vector<char> cwd(256);
    // ERANGE means only that the buffer is too small, so it doubles and asks again; any other
    // error ends the search.
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE) {
            SetLastErrorFromErrno(errno);
            return std::nullopt;
        }
        cwd.resize(cwd.size() * 2);
    }
    std::string folder = cwd.data();
    // In the root folder getcwd already ends in a slash, and a second one is not added.
    if (folder.back() != '/') folder += '/';
    return folder + value;
}

std::optional<std::string> PosixPlatform::NativeExecutablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            SetLastErrorFromErrno(errno);
            return std::nullopt;
        }
        // readlink cuts a long name without an error and adds no terminator. A result that fills
        // the buffer may therefore be cut, and is read again into one twice the size.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> PosixPlatform::TempFolder() {
    const auto folder = NativeTempFolder();
    if (!folder) return std::nullopt;
    return ProgramForm(*folder);
}

// Empty when the path cannot be read; the last error then tells why.
std::string PosixPlatform::ExecutablePath() { return ProgramForm(NativeExecutablePath().value_or("")); }

// Returns a name only when the folder was found and holds a backslash, which ProgramForm and
// NativePath cannot carry through. Nothing is returned both for a usable folder and for one that
// could not be determined.
std::optional<std::string> PosixPlatform::UnusableFolderName(WorkingFolder folder) {
    std::optional<std::string> name;
    if (folder == WorkingFolder::Temporary) {
        name = NativeTempFolder();
    } else if ((name = NativeExecutablePath())) {
        // "/opt/x/prog" becomes "/opt/x/" and then "/opt/x"; for "/prog" the single "/" stays.
        name->erase(name->rfind('/') + 1);
        if (name->size() > 1) name->pop_back();
    }
    if (name && name->find('\\') != std::string::npos) return name;
    return std::nullopt;
}

void PosixPlatform::ProtectInstallation(const std::string& folder) { posix::SetInstallationFolder(NativePath(folder)); }

std::string PosixPlatform::NativePath(const std::string& path) {
    std::string native = path;
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}

bool PosixPlatform::FileExists(const std::string& path) {
    struct stat st {};
    if (IsFloppyPath(path)) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return false;
    }
    if (::stat(NativePath(path).c_str(), &st) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    // Anything but a folder counts, a device or FIFO too. Links are followed, so one that leads
    // nowhere is reported as missing.
    return !S_ISDIR(st.st_mode);
}

// Unlike FileExists this answers for a folder as well. The time is in whole seconds.
std::optional<FileInfo> PosixPlatform::FileLookup(const std::string& path) {
    struct stat st {};
    if (IsFloppyPath(path)) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return std::nullopt;
    }
    if (::stat(NativePath(path).c_str(), &st) != 0) {
        SetLastErrorFromErrno(errno);
        return std::nullopt;
    }
    FileInfo info;
    info.Length = static_cast<std::uint64_t>(st.st_size);
    info.LastWriteUnix = static_cast<std::int64_t>(st.st_mtime);
    return info;
}

std::unique_ptr<PlatformFile> PosixPlatform::OpenRead(const std::string& path) {
    // Reading is the one call here that serves floppy paths; FileExists, FileLookup, CreateNew and
    // DeleteFile refuse them.
    if (IsFloppyPath(path)) return OpenFloppyFile(path);
    // Without O_NONBLOCK a FIFO would hold the open until someone writes to it.
    int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // `st` starts zeroed, so when fstat itself failed this test is still defined and picks
        // ERROR_CANT_ACCESS_FILE.
        SetLastError(S_ISDIR(st.st_mode) ? win::ERROR_ACCESS_DENIED : win::ERROR_CANT_ACCESS_FILE);
        ::close(fd);
        return nullptr;
    }
    // Reads of a regular file then behave as always; clear the flag all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::make_unique<PosixFile>(fd);
}

std::unique_ptr<PlatformFile> PosixPlatform::CreateNew(const std::string& path) {
    if (IsFloppyPath(path)) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    const std::string native = NativePath(path);
    // Removing first and then creating exclusively means a file or link that
    // someone else planted under this name is never written through.
    if (::unlink(native.c_str()) != 0 && errno != ENOENT) {
        // A folder of this name ends here too, since unlink does not remove folders.
        SetLastErrorFromErrno(errno);
        return nullptr;
    }
    // If the name comes back after the unlink, O_EXCL makes the open fail instead of using what is
    // there. Mode 0600 keeps other users out of the new file.
    int fd = ::open(native.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // With O_CREAT a missing name means a missing folder, as Windows tells it.
        if (errno == ENOENT)
            SetLastError(win::ERROR_PATH_NOT_FOUND);
        else
            SetLastErrorFromErrno(errno);
        return nullptr;
    }
    return std::make_unique<PosixFile>(fd);
}

bool PosixPlatform::DeleteFile(const std::string& path) {
    if (IsFloppyPath(path)) {
        SetLastError(win::ERROR_NOT_SUPPORTED);
        return false;
    }
    // Removes a link itself, not the file it leads to.
    if (::unlink(NativePath(path).c_str()) != 0) {
        SetLastErrorFromErrno(errno);
        return false;
    }
    return true;
}

void PosixPlatform::Sleep(std::uint32_t milliseconds) {
    // 1500 ms becomes 1 s and 500000000 ns; nanosleep rejects a nanosecond part of a full second
    // or more.
    timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep stores the time still to go in `left`, so after a signal the loop sleeps only the
    // rest.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

Platform& SystemPlatform() {
    // Built on the first call and shared by all callers; its destructor closes the drives left in
    // `drives_` when the program exits normally.
    static PosixPlatform platform;
    return platform;
}

}  // namespace tamrix
