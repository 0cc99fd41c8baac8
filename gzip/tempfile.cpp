// SPDX-License-Identifier: GPL-3.0-or-later
#include "tempfile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <string>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tamrix::gz {
namespace {

#if defined(_WIN32)
// Names come as UTF-8, as the program keeps them; bytes that are no UTF-8
// are taken in the ANSI code page, as an older caller meant them.
std::wstring Wide(const std::string& name) {
    for (const UINT page : {UINT{CP_UTF8}, UINT{CP_ACP}}) {
        // Strict checking makes bytes that are no UTF-8 fail here; otherwise they would be
        // converted anyway and the ANSI page would not get its turn.
        const DWORD flags = page == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int size = static_cast<int>(name.size());
        const int needed = ::MultiByteToWideChar(page, flags, name.data(), size, nullptr, 0);
        if (needed <= 0) continue;
        std::wstring wide(static_cast<std::size_t>(needed), L'\0');
        ::MultiByteToWideChar(page, flags, name.data(), size, wide.data(), needed);
        return wide;
    }
    // An empty name ends here too, since a length of zero makes both conversions fail.
    return {};
}
constexpr int kCreateFlags = _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT;
int OpenNew(const std::string& name) { return ::_wopen(Wide(name).c_str(), kCreateFlags, _S_IREAD | _S_IWRITE); }
int CloseFd(int fd) { return ::_close(fd); }
long WriteFd(int fd, const void* data, std::size_t count) {
    // At most 1 GiB goes out per call, so the count fits the int that _write returns; the loop in
    // TempFile::Write sends the rest.
    return ::_write(fd, data, static_cast<unsigned>(count > 0x40000000u ? 0x40000000u : count));
}
bool SyncFd(int fd) { return ::_commit(fd) == 0; }
bool RenameOver(const std::string& from, const std::string& to) {
    return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
void RemoveFile(const std::string& name) { ::DeleteFileW(Wide(name).c_str()); }
#else
// O_EXCL and O_NOFOLLOW: the temporary is always a file this call made.
constexpr int kCreateFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC;
int OpenNew(const std::string& name) { return ::open(name.c_str(), kCreateFlags, 0600); }
int CloseFd(int fd) { return ::close(fd); }
long WriteFd(int fd, const void* data, std::size_t count) { return ::write(fd, data, count); }
bool SyncFd(int fd) { return ::fsync(fd) == 0; }
bool RenameOver(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
void RemoveFile(const std::string& name) { std::remove(name.c_str()); }
#endif

}  // namespace

// Puts the temporary in the destination's own folder, so the later rename stays within one file
// system. "a.gz" gives "a.gz.tmp" and eight random characters. A failure shows only through
// IsOpen.
TempFile::TempFile(const std::string& destination) : destination_(destination) {
    if (destination.empty()) return;
    std::random_device seed;
    std::mt19937_64 random((static_cast<std::uint64_t>(seed()) << 32) ^ seed());
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Only a name already taken is worth another try; other errors would just repeat, so they end
    // the search.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        std::string name = destination + ".tmp";
        for (int i = 0; i < 8; ++i) name += kDigits[random() % 36];
        fd_ = OpenNew(name);
        if (fd_ >= 0)
            name_ = name;
        else if (errno != EEXIST)
            return;
    }
}

TempFile::~TempFile() { Discard(); }

// The system may take fewer bytes than offered, so the loop moves on by what was written. A result
// of zero counts as failure, or the loop might never end.
bool TempFile::Write(const void* data, std::size_t count) {
    const auto* bytes = static_cast<const char*>(data);
    while (count > 0) {
        long n = WriteFd(fd_, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

bool TempFile::Commit() {
    if (fd_ < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the destination's
    // name on an incomplete file.
    bool ok = SyncFd(fd_);
    // The close stands first in the condition so that it runs even when the sync failed.
    ok = CloseFd(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && RenameOver(name_, destination_)) {
        // The temporary's name is gone after the rename; clearing it leaves the destructor nothing
        // to remove.
        name_.clear();
        return true;
    }
    Discard();
    return false;
}

// Closes before removing, as Windows does not delete a file held open this way. Both fields are
// reset, so a second call, such as the destructor's after a failed Commit, does nothing.
void TempFile::Discard() {
    if (fd_ >= 0) CloseFd(fd_);
    fd_ = -1;
    if (!name_.empty()) RemoveFile(name_);
    name_.clear();
}

int OpenSource(const char* path) {
#if defined(_WIN32)
    return ::_wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // Opening a directory for reading succeeds on POSIX and only the read would fail, so it is
    // turned away here.
    if (fd >= 0 && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
#endif
}

long ReadSome(int fd, void* buffer, std::size_t count) {
    for (;;) {
#if defined(_WIN32)
        long n = ::_read(fd, buffer, static_cast<unsigned>(count));
#else
        long n = ::read(fd, buffer, count);
#endif
        if (n >= 0 || errno != EINTR) return n;
    }
}

void CloseSource(int fd) { CloseFd(fd); }

}  // namespace tamrix::gz
