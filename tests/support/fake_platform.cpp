// SPDX-License-Identifier: GPL-3.0-or-later
#include "fake_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "floppy/fatvolume.h"
#include "floppy/floppyio.h"
#include "text/parse.h"

namespace tamrix::test {
namespace {

// Ten characters are the longest result, "0x" and eight digits, so the text and its closing zero
// fit in the 16 bytes.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", value);
    return text;
}

// The names go into the recorded lines, so a test can compare calls by name; a code that is not
// listed appears as its hex value.
std::string ControlName(std::uint32_t code) {
    switch (code) {
        case win::FSCTL_LOCK_VOLUME: return "FSCTL_LOCK_VOLUME";
        case win::FSCTL_UNLOCK_VOLUME: return "FSCTL_UNLOCK_VOLUME";
        case win::FSCTL_DISMOUNT_VOLUME: return "FSCTL_DISMOUNT_VOLUME";
        case win::VWIN32_DIOC_DOS_INT25: return "VWIN32_DIOC_DOS_INT25";
        case win::VWIN32_DIOC_DOS_INT26: return "VWIN32_DIOC_DOS_INT26";
        case win::IOCTL_DISK_GET_LENGTH_INFO: return "IOCTL_DISK_GET_LENGTH_INFO";
        default: return "code=" + Hex(code);
    }
}

// The backslash is required: "a:" alone or "a:/x" does not count as the floppy and goes on to the
// real file system. Either case of the drive letter is accepted.
bool IsFloppyTarget(const std::string& path) {
    return path.size() >= 3 && (path[0] == 'a' || path[0] == 'A') && path[1] == ':' && path[2] == '\\';
}

// Gives a pointer into the map rather than a copy, null when the key is absent. It holds only
// until that entry is erased, so callers use it at once.
template <typename Map>
const typename Map::mapped_type* Find(const Map& map, const typename Map::key_type& key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

// A real file seen through the fake: every call recorded, limits applied.
class FakeFile final : public PlatformFile {
public:
    // An empty limit means no limit. The real file is owned here, while the fake is only referred
    // to and must outlive the file.
    FakeFile(FakePlatform& fake, std::string path, std::unique_ptr<PlatformFile> real,
             std::optional<std::uint64_t> limit, bool failClose)
        : fake_(fake), path_(std::move(path)), real_(std::move(real)), limit_(limit), failClose_(failClose) {}
    // A file that was closed already has no real_ left, so an explicit Close is not recorded a
    // second time here.
    ~FakeFile() override {
        if (real_) Close();
    }

    std::int64_t Read(void* buffer, std::size_t count) override {
        fake_.Record("Read " + path_ + " " + std::to_string(count));
        // With a limit of 10 and 8 bytes done, a read of 5 is cut to 2, and the next read of one
        // byte or more fails. A read that ends exactly at the limit passes whole.
        if (limit_ && done_ + count > *limit_) {
            // Give what is left before the limit, then fail.
            if (done_ >= *limit_) {
                fake_.SetLastError(win::ERROR_IO_DEVICE);
                return -1;
            }
            count = static_cast<std::size_t>(*limit_ - done_);
        }
        const std::int64_t got = real_->Read(buffer, count);
        // Only bytes that really arrived use up the limit, so a short read at the end of the file
        // counts for what it gave.
        if (got > 0) done_ += static_cast<std::uint64_t>(got);
        return got;
    }

    std::int64_t Write(const void* data, std::size_t count) override {
        fake_.Record("Write " + path_ + " " + std::to_string(count));
        std::size_t allowed = count;
        // The inner min keeps the subtraction from wrapping below zero. With a limit of 10 and 8
        // bytes done, a write of 5 puts 2 bytes into the real file and returns 2.
        if (limit_)
            allowed = static_cast<std::size_t>(std::min<std::uint64_t>(count, *limit_ - std::min(*limit_, done_)));
        // With nothing left to write the real file is not touched, and the result is 0 rather than
        // -1.
        const std::int64_t written = allowed > 0 ? real_->Write(data, allowed) : 0;
        if (written > 0) done_ += static_cast<std::uint64_t>(written);
        // A short count and a failed real write both leave the disk-full code, so the caller finds
        // one reason for either.
        if (written < static_cast<std::int64_t>(count)) fake_.SetLastError(win::ERROR_DISK_FULL);
        return written;
    }

    // The real file is closed and released even when the close is set to fail, so no open handle
    // is left behind. Closing again only repeats the configured answer.
    bool Close() override {
        fake_.Record("Close " + path_);
        if (!real_) return !failClose_;
        const bool closed = real_->Close();
        real_.reset();
        return closed && !failClose_;
    }

private:
    FakePlatform& fake_;
    std::string path_;
    std::unique_ptr<PlatformFile> real_;
    std::optional<std::uint64_t> limit_;  // reads or writes, by how the file was opened
    bool failClose_;
    // Bytes passed through so far, compared with limit_.
    std::uint64_t done_ = 0;
};

// A file of the floppy, read from what the fake holds for it.
class FloppyFile final : public PlatformFile {
public:
    // Works on its own copy of the contents, so deleting the floppy file or mounting the disk anew
    // does not disturb a reader that is already open.
    FloppyFile(FakePlatform& fake, std::string path, std::string contents)
        : fake_(fake), path_(std::move(path)), contents_(std::move(contents)) {}

    std::int64_t Read(void* buffer, std::size_t count) override {
        fake_.Record("Read " + path_ + " " + std::to_string(count));
        // position_ grows by at most what is left, so it never passes the size and the subtraction
        // cannot wrap. At the end n is 0, which the caller sees as end of file.
        const std::size_t n = std::min(count, contents_.size() - position_);
        std::memcpy(buffer, contents_.data() + position_, n);
        position_ += n;
        return static_cast<std::int64_t>(n);
    }
    std::int64_t Write(const void*, std::size_t) override {
        fake_.SetLastError(win::ERROR_ACCESS_DENIED);
        return -1;
    }
    // There is nothing to release, and no destructor calls this: a floppy file that is dropped
    // without Close leaves no Close line in the record.
    bool Close() override {
        fake_.Record("Close " + path_);
        return true;
    }

private:
    FakePlatform& fake_;
    std::string path_;
    std::string contents_;
    std::size_t position_ = 0;
};

}  // namespace

FakePlatform::FakePlatform() = default;
FakePlatform::~FakePlatform() = default;

// A line's function is the text before its first space. A line without a space, such as
// "GetLastError", is compared whole, because substr takes everything when find gives npos. The
// order of the calls is kept.
std::vector<std::string> FakePlatform::CallsOf(const std::set<std::string>& functions) const {
    std::vector<std::string> picked;
    for (const std::string& line : calls_) {
        if (functions.count(line.substr(0, line.find(' ')))) picked.push_back(line);
    }
    return picked;
}

// Picks the raw device calls alone; version queries, drive holds, sleeps and the file calls are
// left out.
std::vector<std::string> FakePlatform::DeviceCalls() const {
    return CallsOf({"CreateFileA", "DeviceIoControl", "WriteFile", "FlushFileBuffers", "SetFilePointer", "ReadFile",
                    "CloseHandle", "GetLastError"});
}

// The index counts WriteFile calls on known handles from 0, over all handles together. An error of
// 0 makes a write that is short yet reports success.
void FakePlatform::CutDeviceWrite(std::size_t index, std::uint32_t written, std::uint32_t error) {
    cutWrites_[index] = {written, error};
}

// Returns false so that a failing call can set its code and leave in one return statement.
bool FakePlatform::Fail(std::uint32_t code) {
    lastError_ = code;
    return false;
}

// Must directly follow the failed call on the real platform, before another system call can
// replace its code.
void FakePlatform::TakeSystemError() { lastError_ = SystemPlatform().GetLastError(); }

// --- environment ---

std::optional<std::string> FakePlatform::TempFolder() {
    Record("TempFolder");
    // There are three cases: not set by the test, so the real folder is given; set to a folder; or
    // set to nothing, which acts as a missing variable.
    if (!tempSet_) return SystemPlatform().TempFolder();
    if (!temp_) lastError_ = win::ERROR_FILE_NOT_FOUND;  // what a missing variable reports
    return temp_;
}

std::string FakePlatform::ExecutablePath() {
    Record("ExecutablePath");
    return executable_.empty() ? SystemPlatform().ExecutablePath() : executable_;
}

std::string FakePlatform::NativePath(const std::string& path) { return SystemPlatform().NativePath(path); }

// An answer given by the test comes first. Otherwise a folder the test has replaced counts as
// usable, and the real platform is asked only about folders that were left alone.
std::optional<std::string> FakePlatform::UnusableFolderName(WorkingFolder folder) {
    Record("UnusableFolderName");
    if (auto found = unusable_.find(folder); found != unusable_.end()) return found->second;
    const bool faked = folder == WorkingFolder::Temporary ? tempSet_ : !executable_.empty();
    return faked ? std::nullopt : SystemPlatform().UnusableFolderName(folder);
}

// --- files ---

bool FakePlatform::FileExists(const std::string& path) {
    Record("FileExists " + path);
    // Floppy paths are answered from floppy_ alone, so the machine's own drive is not touched.
    if (IsFloppyTarget(path)) return floppy_.count(path) > 0;
    const bool exists = SystemPlatform().FileExists(path);
    if (!exists) TakeSystemError();
    return exists;
}

std::optional<FileInfo> FakePlatform::FileLookup(const std::string& path) {
    Record("FileLookup " + path);
    if (IsFloppyTarget(path)) {
        const auto* contents = Find(floppy_, path);
        if (!contents) {
            lastError_ = win::ERROR_FILE_NOT_FOUND;
            return std::nullopt;
        }
        FileInfo info;
        info.Length = contents->size();
        return info;
    }
    auto info = SystemPlatform().FileLookup(path);
    if (!info) TakeSystemError();
    return info;
}

std::unique_ptr<PlatformFile> FakePlatform::OpenRead(const std::string& path) {
    Record("OpenRead " + path);
    // Checked before the floppy branch, so a preset error applies to floppy paths and real paths
    // alike.
    if (const auto* error = Find(openErrors_, path)) {
        lastError_ = *error;
        return nullptr;
    }
    if (IsFloppyTarget(path)) {
        const auto* contents = Find(floppy_, path);
        if (!contents) {
            lastError_ = win::ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        return std::make_unique<FloppyFile>(*this, path, *contents);
    }
    auto real = SystemPlatform().OpenRead(path);
    if (!real) {
        TakeSystemError();
        return nullptr;
    }
    const auto* limit = Find(readLimits_, path);
    // The last argument is false because close failures are set up only for files made by
    // CreateNew.
    return std::make_unique<FakeFile>(*this, path, std::move(real),
                                      limit ? std::optional<std::uint64_t>(*limit) : std::nullopt, false);
}

std::unique_ptr<PlatformFile> FakePlatform::CreateNew(const std::string& path) {
    Record("CreateNew " + path);
    // A preset error returns before the real platform is called, so no file appears on disk.
    if (const auto* error = Find(createErrors_, path)) {
        lastError_ = *error;
        return nullptr;
    }
    auto real = SystemPlatform().CreateNew(path);
    if (!real) {
        TakeSystemError();
        return nullptr;
    }
    const auto* limit = Find(writeLimits_, path);
    return std::make_unique<FakeFile>(*this, path, std::move(real),
                                      limit ? std::optional<std::uint64_t>(*limit) : std::nullopt,
                                      closeFailures_.count(path) > 0);
}

bool FakePlatform::DeleteFile(const std::string& path) {
    Record("DeleteFile " + path);
    // When nothing was erased, Fail sets the code and its false becomes the result of the whole
    // expression.
    if (IsFloppyTarget(path)) return floppy_.erase(path) > 0 || Fail(win::ERROR_FILE_NOT_FOUND);
    const bool deleted = SystemPlatform().DeleteFile(path);
    if (!deleted) TakeSystemError();
    return deleted;
}

namespace {
// Its destructor writes the release into the record, so a test can see which calls fell within the
// hold. The platform must outlive it.
class FakeHold final : public DriveHold {
public:
    explicit FakeHold(FakePlatform& platform) : platform_(platform) {}
    ~FakeHold() override { platform_.Record("ReleaseDriveA"); }
    FakeHold(const FakeHold&) = delete;
    FakeHold& operator=(const FakeHold&) = delete;

private:
    FakePlatform& platform_;
};
}  // namespace

std::unique_ptr<DriveHold> FakePlatform::HoldDriveA(const std::string& /*drive*/, DriveHoldRefusal& refusal, DriveUse) {
    Record("HoldDriveA");
    // Cleared first, so a refusal left over from an earlier try does not survive a successful
    // hold.
    refusal = DriveHoldRefusal{};
    if (holdRefusal_) {
        refusal = *holdRefusal_;
        lastError_ = refusal.Code;
        return nullptr;
    }
    return std::make_unique<FakeHold>(*this);
}

// Only recorded, without waiting, so tests of retries run at full speed.
void FakePlatform::Sleep(std::uint32_t milliseconds) { Record("Sleep " + std::to_string(milliseconds)); }

// --- raw disk ---

bool FakePlatform::GetVersionExA(OSVersionInfoA& info) {
    Record("GetVersionExA");
    // As on Windows, the caller must fill in the size field before the call.
    if (info.dwOSVersionInfoSize != sizeof(OSVersionInfoA)) return Fail(win::ERROR_INSUFFICIENT_BUFFER);
    const bool nt = platformId_ == win::VER_PLATFORM_WIN32_NT;
    info.dwMajorVersion = nt ? 5 : 4;
    info.dwMinorVersion = nt ? 1 : 10;
    info.dwBuildNumber = nt ? 2600 : 2222;
    info.dwPlatformId = platformId_;
    std::memset(info.szCSDVersion, 0, sizeof info.szCSDVersion);
    Succeed();
    return true;
}

RawHandle FakePlatform::CreateFileA(const std::string& name, std::uint32_t access, std::uint32_t share,
                                    std::uint32_t disposition, std::uint32_t flagsAndAttributes) {
    Record("CreateFileA " + name + " access=" + Hex(access) + " share=" + std::to_string(share) +
           " disposition=" + std::to_string(disposition) + " flags=" + Hex(flagsAndAttributes));
    if (createFileError_) {
        lastError_ = *createFileError_;
        return INVALID_HANDLE_VALUE;
    }
    const RawHandle handle = nextHandle_;
    // Numbers are not reused after a close, so a call with a closed handle is caught by
    // KnownHandle instead of reaching a newer one.
    nextHandle_ += 4;
    handles_[handle].name = name;
    Succeed();
    return handle;
}

// For a bad handle it records the line itself, marked as such, and sets the error. For a good one
// it records nothing and leaves that to the caller, so a call is not recorded twice.
bool FakePlatform::KnownHandle(RawHandle handle, std::string& line) {
    if (handles_.count(handle)) return true;
    line += " (bad handle)";
    Record(line);
    return Fail(win::ERROR_INVALID_HANDLE);
}

bool FakePlatform::DeviceIoControl(RawHandle handle, std::uint32_t code, void* in, std::uint32_t inSize, void* out,
                                   std::uint32_t outSize, std::uint32_t* bytesReturned) {
    std::string line = "DeviceIoControl " + ControlName(code);
    // Cleared before any check, so every failure below leaves a count of 0.
    if (bytesReturned) *bytesReturned = 0;
    if (!KnownHandle(handle, line)) return false;
    Handle& device = handles_[handle];
    switch (code) {
        case win::FSCTL_LOCK_VOLUME:
            Record(line);
            if (lockError_) return Fail(*lockError_);
            device.locked = true;
            break;
        case win::FSCTL_UNLOCK_VOLUME:
            Record(line);
            if (unlockError_) return Fail(*unlockError_);
            // Unlocking works only after a lock on this same handle that has not been undone yet.
            if (!device.locked) return Fail(win::ERROR_NOT_LOCKED);
            device.locked = false;
            break;
        case win::FSCTL_DISMOUNT_VOLUME:
            Record(line);
            if (dismountError_) return Fail(*dismountError_);
            break;
        case win::IOCTL_DISK_GET_LENGTH_INFO:
            Record(line);
            // Without a set disk size the query fails as an unsupported request does.
            if (!diskSize_) return Fail(win::ERROR_INVALID_FUNCTION);
            if (!out || outSize < sizeof(std::int64_t)) return Fail(win::ERROR_INSUFFICIENT_BUFFER);
            {
                const auto length = static_cast<std::int64_t>(*diskSize_);
                std::memcpy(out, &length, sizeof length);
            }
            if (bytesReturned) *bytesReturned = sizeof(std::int64_t);
            break;
        case win::VWIN32_DIOC_DOS_INT25:
        case win::VWIN32_DIOC_DOS_INT26:
            // False means the control call itself failed, with its code set. A sector error
            // signalled by the carry flag still comes back as true, so the caller has to look at
            // the returned registers.
            if (!SectorService(code == win::VWIN32_DIOC_DOS_INT26, line, in, inSize, out, outSize)) return false;
            if (bytesReturned) *bytesReturned = sizeof(DIOC_REGISTERS);
            break;
        default: Record(line); return Fail(win::ERROR_INVALID_FUNCTION);
    }
    Succeed();
    return true;
}

// An absolute-sector write or read as VWIN32 performs it: the register
// record names the packet, the packet the sectors and the data. Writes count
// as the requests SetCarry and FailRequest name.
bool FakePlatform::SectorService(bool write, const std::string& prefix, void* in, std::uint32_t inSize, void* out,
                                 std::uint32_t outSize) {
    // The index is taken before the record is checked, so a malformed write uses one up too. Reads
    // get SIZE_MAX, which keeps them out of the numbering.
    const std::size_t index = write ? requests_++ : SIZE_MAX;
    if (!in || !out || inSize != sizeof(DIOC_REGISTERS) || outSize != sizeof(DIOC_REGISTERS)) {
        Record(prefix + " (bad record)");
        return Fail(win::ERROR_INVALID_PARAMETER);
    }
    DIOC_REGISTERS registers;
    std::memcpy(&registers, in, sizeof registers);
    DISKIO packet;
    std::memcpy(&packet, ResolveDosAddress(in, registers.reg_EBX), sizeof packet);
    std::string line = prefix + " drive=" + std::to_string(registers.reg_EAX & 0xFF) +
                       " sector=" + std::to_string(packet.diStartSector) +
                       " sectors=" + std::to_string(packet.diSectors);
    // Shown only when it differs from 0xFFFF, the value that marks a request made through a
    // packet; any other value also sets the carry below.
    if (registers.reg_ECX != 0xFFFF) line += " cx=" + Hex(registers.reg_ECX);
    Record(line);
    // This fails the whole call and leaves the output record unwritten, unlike the carry flag,
    // which travels back in a successful call.
    if (const auto* error = Find(requestErrors_, index)) return Fail(*error);
    bool carry = carry_.count(index) > 0 || registers.reg_ECX != 0xFFFF;
    // Widened before multiplying, since a high sector number would overflow 32 bits.
    const std::uint64_t offset = std::uint64_t(packet.diStartSector) * kSectorSize;
    const std::size_t bytes = std::size_t(packet.diSectors) * kSectorSize;
    // With the carry already set nothing is transferred. An error from Load turns into the carry
    // alone; its code is not passed on.
    if (!carry && write) {
        Store(offset, ResolveDosAddress(in, packet.diBuffer), bytes);
    } else if (!carry) {
        carry = Load(offset, const_cast<void*>(ResolveDosAddress(in, packet.diBuffer)), bytes) != 0;
    }
    // Only the carry bit changes; the other flags return as they came in.
    registers.reg_Flags = carry ? registers.reg_Flags | kCarryFlag : registers.reg_Flags & ~kCarryFlag;
    std::memcpy(out, &registers, sizeof registers);
    return true;
}

void FakePlatform::Store(std::uint64_t offset, const void* data, std::size_t count) {
    // The disk grows as needed and is never cut here. On an empty disk, 512 bytes at offset 1024
    // make it 1536 bytes long, the gap filled with zeros.
    if (disk_.size() < offset + count) disk_.resize(static_cast<std::size_t>(offset + count));
    std::memcpy(disk_.data() + offset, data, count);
    // An empty write does not mark the disk as changed, and a mark set earlier stays.
    diskWritten_ = diskWritten_ || count > 0;
}

// Rebuilds the floppy's files from the raw bytes, so later file calls see what the device writes
// produced. The old list is cleared first: a disk that is no readable volume leaves the floppy
// empty.
void FakePlatform::MountDisk() {
    diskWritten_ = false;
    floppy_.clear();
    const std::string disk(disk_.begin(), disk_.end());
    const std::optional<TFatVolume> volume = ReadFatVolumeOf(disk);
    if (!volume) return;
    for (const auto& [folder, entries] : volume->Folders)
        for (const TFatEntry& entry : entries.Entries) {
            // A folder's own entry holds no file contents; its files come from its item in
            // Folders.
            if (entry.Folder) continue;
            // A file with the long name "Notes.txt" in the folder CONFIG becomes
            // a:\config\Notes.txt. Long names keep their case, while folders and short names are
            // lowered. Lookups in floppy_ compare case, so callers must use this form.
            const std::string path = "a:\\" + (folder.empty() ? "" : LowerCase(folder) + "\\") +
                                     (entry.LongName.empty() ? LowerCase(entry.ShortName) : entry.LongName);
            std::string contents;
            if (ReadFatFile(disk, path, contents) == TFatLookup::Found) floppy_[path] = std::move(contents);
        }
}

bool FakePlatform::StillOnDriveA(const std::string& floppyPath) {
    Record("StillOnDriveA " + floppyPath);
    if (const auto* error = Find(lostAt_, floppyPath)) return Fail(*error);
    Succeed();
    return true;
}

bool FakePlatform::WriteFile(RawHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) {
    std::string line = "WriteFile " + std::to_string(count);
    if (written) *written = 0;
    if (!KnownHandle(handle, line)) return false;
    Record(line);
    // Counted only after the handle check, so writes to bad handles do not shift the indexes of
    // CutDeviceWrite.
    const std::size_t index = deviceWrites_++;
    std::uint32_t done = count;
    std::uint32_t error = 0;
    if (const auto* cut = Find(cutWrites_, index)) {
        done = std::min(count, cut->first);
        error = cut->second;
    }
    Handle& device = handles_[handle];
    // The bytes before the cut reach the disk and move the position even when an error follows. A
    // write of 512 cut at 100 stores 100, reports 100 and then fails if an error was given.
    Store(device.position, data, done);
    device.position += done;
    if (written) *written = done;
    if (error) return Fail(error);
    Succeed();
    return true;
}

// Returns 0 or the error of the first unreadable sector. Bytes past the end of the disk read as
// zero, and the buffer is already filled when an error comes back.
std::uint32_t FakePlatform::Load(std::uint64_t offset, void* into, std::size_t count) {
    auto* bytes = static_cast<unsigned char*>(into);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t at = offset + i;
        bytes[i] = at < disk_.size() ? disk_[static_cast<std::size_t>(at)] : 0;
    }
    // Starts at the sector that contains the offset, so a partly read sector counts too. With
    // 512-byte sectors, 600 bytes from offset 700 visit the starts 512 and 1024, sectors 1 and 2.
    for (std::uint64_t start = offset / kSectorSize * kSectorSize; start < offset + count; start += kSectorSize) {
        const auto sector = static_cast<std::uint32_t>(start / kSectorSize);
        if (const auto* error = Find(unreadableSectors_, sector)) return *error;
        // Alters the sector's first byte in the buffer only, not on the disk. When the read begins
        // inside the sector, that byte lies before the buffer and the test on start prevents a
        // write there.
        if (changedSectors_.count(sector) && start >= offset) bytes[start - offset] ^= 0x5A;
    }
    return 0;
}

bool FakePlatform::ReadFile(RawHandle handle, void* buffer, std::uint32_t count, std::uint32_t* read) {
    std::string line = "ReadFile " + std::to_string(count);
    if (read) *read = 0;
    if (!KnownHandle(handle, line)) return false;
    Record(line);
    Handle& device = handles_[handle];
    const std::uint64_t size = diskSize_ ? *diskSize_ : disk_.size();
    // The inner min keeps a position past the end from wrapping, so such a read succeeds with 0
    // bytes. A set disk size takes the place of the stored length.
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, size - std::min(size, device.position)));
    // On an error the position stays where it was and the reported count stays 0.
    if (const std::uint32_t error = Load(device.position, buffer, n)) return Fail(error);
    device.position += n;
    if (read) *read = n;
    Succeed();
    return true;
}

bool FakePlatform::SetFilePointer(RawHandle handle, std::uint64_t offset) {
    std::string line = "SetFilePointer " + std::to_string(offset);
    if (!KnownHandle(handle, line)) return false;
    Record(line);
    // Any offset is accepted, even past the end; the next read or write deals with it.
    handles_[handle].position = offset;
    Succeed();
    return true;
}

bool FakePlatform::FlushFileBuffers(RawHandle handle) {
    std::string line = "FlushFileBuffers";
    if (!KnownHandle(handle, line)) return false;
    Record(line);
    if (flushError_) return Fail(*flushError_);
    Succeed();
    return true;
}

bool FakePlatform::CloseHandle(RawHandle handle) {
    std::string line = "CloseHandle";
    if (!KnownHandle(handle, line)) return false;
    Record(line);
    handles_.erase(handle);
    // Written data shows up as floppy files only from here on. Any handle's close does it, since
    // the mark belongs to the disk, and MountDisk clears the mark so that later closes without new
    // writes skip the work.
    if (diskWritten_) MountDisk();
    Succeed();
    return true;
}

std::uint32_t FakePlatform::GetLastError() {
    Record("GetLastError");
    // The code is not cleared by reading it, and the query is itself a recorded call.
    return lastError_;
}

std::string FakePlatform::LastErrorReason() { return lastError_ == win::ERROR_SUCCESS ? "" : failureReason_; }

std::optional<std::string> FakePlatform::MakeRunFolder(const std::string& parent) {
    Record("MakeRunFolder " + parent);
    std::optional<std::string> folder = SystemPlatform().MakeRunFolder(parent);
    if (!folder) TakeSystemError();
    return folder;
}

std::vector<std::string> FakePlatform::DeadRunFolders(const std::string& parent) {
    return SystemPlatform().DeadRunFolders(parent);
}

bool FakePlatform::RemoveRunFolder(const std::string& folder) { return SystemPlatform().RemoveRunFolder(folder); }

}  // namespace tamrix::test
