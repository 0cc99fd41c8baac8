// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/minitar.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "archive/archivepaths.h"
#include "archive/manifestreader.h"
#include "text/parse.h"

namespace tamrix {
namespace {

// The header block, field by field.
constexpr std::size_t kNameOffset = 0;
// PutText wants room for a zero byte behind the text, so the longest name that fits is 99 bytes.
constexpr std::size_t kNameLength = 100;
constexpr std::size_t kModeOffset = 100;
constexpr std::size_t kModeLength = 8;
constexpr std::size_t kUidOffset = 108;
constexpr std::size_t kUidLength = 8;
constexpr std::size_t kGidOffset = 116;
constexpr std::size_t kGidLength = 8;
constexpr std::size_t kSizeOffset = 124;
constexpr std::size_t kSizeLength = 12;
constexpr std::size_t kMtimeOffset = 136;
constexpr std::size_t kMtimeLength = 12;
constexpr std::size_t kChecksumOffset = 148;
constexpr std::size_t kChecksumLength = 8;
constexpr std::size_t kTypeflagOffset = 156;
constexpr std::size_t kLinknameOffset = 157;
constexpr std::size_t kLinknameLength = 100;
constexpr std::size_t kMagicOffset = 257;
constexpr std::size_t kVersionOffset = 263;
// The header proper; the 12 bytes after it up to the block's end stay zero.
constexpr std::size_t kHeaderLength = 500;

constexpr std::size_t kBlockSize = 512;
// Twenty whole blocks. PadToBlock relies on this being a multiple of the block size: a flush of a
// full record then never shifts where the next block begins.
constexpr std::size_t kRecordSize = 10240;

constexpr char kRegularFile = '0';
constexpr char kSymbolicLink = '2';
constexpr char kDirectory = '5';

// The checksum counts its own field as eight blanks.
constexpr unsigned kChecksumFieldAsBlanks = 8 * ' ';

// Digits the numeric fields are padded to.
constexpr std::size_t kIdDigits = 7;
// These digit counts are minimums, not limits. The limit comes from the field length that PutText
// checks, so every count here must stay at least one below its field's length.
constexpr std::size_t kModeDigits = 7;
constexpr std::size_t kSizeDigits = 11;
// Present-day times need 11 digits and simply run past this minimum. The largest 32-bit value,
// 37777777777 in octal, still fits the 12-byte field with its zero byte.
constexpr std::size_t kMtimeDigits = 8;
constexpr std::size_t kChecksumDigits = 7;

// Puts a text and its zero byte into a field; false when they do not fit,
// or when a NUL byte inside would end the text early for every reader.
bool PutText(unsigned char* header, std::size_t offset, std::size_t length, const std::string& text) {
    if (text.size() + 1 > length || text.find('\0') != std::string::npos) return false;
    // The closing zero byte is not copied. It is there because InitHeader cleared the whole block,
    // so a field may be filled only once per header.
    std::memcpy(header + offset, text.data(), text.size());
    return true;
}

// False when the value has more digits than the field holds: in an 8-byte field 2097151 (7777777
// in octal) fits, 2097152 does not.
bool PutOctal(unsigned char* header, std::size_t offset, std::size_t length, std::uint64_t value, std::size_t digits) {
    return PutText(header, offset, length, TTarFile::OctalText(value, digits));
}

// The mode field holds the perms text as it stands, so only octal digits go in.
bool IsOctalText(const std::string& text) {
    // True for an empty text as well, so a manifest entry without perms passes and gets the mode
    // 0000000.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '7'; });
}

// Takes "C:\..." and "\..." as absolute. It reads the second character unchecked, so the caller
// must have made sure that the text has at least two.
bool IsAbsoluteSource(const std::string& source) { return source[1] == ':' || source[0] == '\\'; }

// The first of the folders that the path names something inside; nothing when none.
const std::string* FolderHolding(const std::string& path, const std::vector<std::string>& folders) {
    // The result points into the caller's vector and is good only as long as that vector lives and
    // stays unchanged.
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&path](const std::string& folder) { return IsInsideFolder(path, folder); });
    return found == folders.end() ? nullptr : &*found;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new refusal lacks its text. The last
// line serves values outside the enumeration.
const char* RefusalText(TTarRefusal refusal) {
    switch (refusal) {
        case TTarRefusal::None: return "no refusal";
        case TTarRefusal::ManifestUnreadable: return "manifest missing or unreadable";
        case TTarRefusal::SourceNotGiven: return "file entry without a source folder";
        case TTarRefusal::NameTooLong: return "entry name too long";
        case TTarRefusal::LinkTooLong: return "link target too long";
        case TTarRefusal::BadPerms: return "perms not up to 7 octal digits";
        case TTarRefusal::IdTooLarge: return "user or group id too large";
        case TTarRefusal::SourceUnreadable: return "source file missing or unreadable";
        case TTarRefusal::SourceNotRegular: return "source is not a regular file";
        case TTarRefusal::SourceOutsideFolders: return "source outside the installation and temporary folders";
        case TTarRefusal::UnsafeEntryName: return "entry name would unpack outside the archive's folder";
        case TTarRefusal::WriteFailed: return "archive write failed";
        case TTarRefusal::SourceChanged: return "source changed while it was read";
        case TTarRefusal::SourceLeadsOutside:
            return "source is a link that leads outside the installation and temporary folders";
        case TTarRefusal::SourceTooLarge: return "source larger than a floppy could carry";
    }
    return "unknown refusal";
}

std::string TTarFile::RefusalDetail() const {
    std::string detail = RefusalText(FRefusal);
    if (!FRefusedSource.empty()) detail += ": " + CurrentPlatform().NativePath(FRefusedSource);
    if (!FRefusedSourceReason.empty()) detail += " (" + FRefusedSourceReason + ")";
    return detail;
}

TTarFile::TTarFile(const std::string& archiveName)
    : FName(archiveName), FStream(CurrentPlatform().CreateNew(archiveName)) {
    // Throwing here means the destructor does not run, so no object exists without a stream from
    // the start. Only Close takes the stream away later.
    if (!FStream) {
        throw std::runtime_error("Cannot create file \"" + CurrentPlatform().NativePath(archiveName) + "\" (" +
                                 std::to_string(CurrentPlatform().GetLastError()) + ")");
    }
    FRecord = std::make_unique<unsigned char[]>(kRecordSize);
}

// The result of Close is lost here. A caller who must know whether the archive is complete has to
// call Close first.
TTarFile::~TTarFile() { Close(); }

// Writes out what is buffered before closing, and closes even when that write failed. Dropping the
// stream makes a second call only repeat the verdict and makes later adds fail.
bool TTarFile::Close() {
    if (FStream) {
        const bool flushed = Flush();
        const bool closed = FStream->Close();
        FStream.reset();
        if (!flushed || !closed) Spoil(TTarRefusal::WriteFailed);
    }
    return FSpoilt ? Refuse(FSpoiltBy) : true;
}

bool TTarFile::AddManifest(const std::string& baseFolder, const std::string& manifestName) {
    return AddManifest(baseFolder, manifestName, {baseFolder, FolderOf(manifestName)});
}

// Entries are appended as they are read, so those before a refused one stay in the archive. Every
// entry is given user and group 0.
bool TTarFile::AddManifest(const std::string& baseFolder, const std::string& manifestName,
                           const std::vector<std::string>& allowedFolders) {
    if (!CurrentPlatform().FileExists(manifestName)) return Refuse(TTarRefusal::ManifestUnreadable);
    const auto sections = ReadManifest(manifestName);
    if (!sections) return Refuse(TTarRefusal::ManifestUnreadable);
    for (const ManifestSection& section : *sections) {
        const std::string filename = section.Value("filename");
        const std::string source = section.Value("source");
        const std::string perms = section.Value("perms");
        const std::string type = LowerCase(section.Value("type"));
        // Plain joining, no separator is put in: "destination" must end in its own "/". The same
        // holds for the source path, where base folder, source and filename are simply strung
        // together.
        const std::string entryName = section.Value("destination") + filename;
        // A section whose type is none of the three below, or missing, adds nothing and is no
        // failure.
        bool added = true;
        if (type == "file") {
            // Also what makes the look at the second character in IsAbsoluteSource valid.
            if (source.size() < 2) return Refuse(TTarRefusal::SourceNotGiven);
            std::string path = IsAbsoluteSource(source) ? source : baseFolder + source;
            path += filename;
            // The installation data must not reach past the program's own
            // folders, such as with "..\..\etc\" for its source.
            const std::string* folder = FolderHolding(path, allowedFolders);
            if (!folder) return RefuseSource(TTarRefusal::SourceOutsideFolders, path);
            // ... nor through a link inside them that leads elsewhere.
            added = AddSource(path, *folder, entryName, 0, 0, perms);
        } else if (type == "link") {
            // For a link, the "source" key holds the target, which goes into the header as it
            // stands, without the base folder or the filename.
            added = AddLink(source, entryName, 0, 0, perms);
        } else if (type == "dir") {
            added = AddDir(entryName, 0, 0, perms);
        }
        if (!added) return false;
    }
    return Succeed();
}

bool TTarFile::AddFile(const std::string& sourcePath, const std::string& entryName, std::uint32_t uid,
                       std::uint32_t gid, const std::string& perms) {
    return AddSource(sourcePath, "", entryName, uid, gid, perms);
}

bool TTarFile::RefuseSource(TTarRefusal refusal, const std::string& sourcePath, std::string reason) {
    FRefusedSource = sourcePath;
    // Without a reason given, this empties the one left by an earlier refusal, so an old reason is
    // not shown beside a new path.
    FRefusedSourceReason = std::move(reason);
    return Refuse(refusal);
}

bool TTarFile::AddSource(const std::string& sourcePath, const std::string& folder, const std::string& entryName,
                         std::uint32_t uid, std::uint32_t gid, const std::string& perms) {
    // A spoilt archive repeats what first spoilt it; one that was closed in good order reports
    // WriteFailed.
    if (FSpoilt || !FStream) return Refuse(FSpoilt ? FSpoiltBy : TTarRefusal::WriteFailed);
    if (!IsSafeEntryName(entryName)) return Refuse(TTarRefusal::UnsafeEntryName);
    Platform& platform = CurrentPlatform();
    // The length found here is the one the header promises. StreamData later holds the source to
    // it, so a change between this lookup and the last read is noticed.
    const auto info = platform.FileLookup(sourcePath);
    if (!info) return RefuseSource(TTarRefusal::SourceUnreadable, sourcePath);
    if (info->Length > kLargestArchiveSource) return RefuseSource(TTarRefusal::SourceTooLarge, sourcePath);
    // The platform opens without waiting (a FIFO would hang the build) and
    // refuses anything but a regular file.
    const auto source = folder.empty() ? platform.OpenRead(sourcePath) : platform.OpenReadInside(folder, sourcePath);
    if (!source) {
        // Fetched before the other platform calls below, which might replace the error.
        const std::uint32_t error = platform.GetLastError();
        if (error == win::ERROR_CANT_RESOLVE_FILENAME && !folder.empty())
            return RefuseSource(TTarRefusal::SourceLeadsOutside, sourcePath, platform.LastErrorReason());
        // The lookup above found something under this name, so when FileExists denies it, it is
        // there but is not a regular file.
        const bool irregular = error == win::ERROR_CANT_ACCESS_FILE || !platform.FileExists(sourcePath);
        return RefuseSource(irregular ? TTarRefusal::SourceNotRegular : TTarRefusal::SourceUnreadable, sourcePath);
    }

    // From here until WriteBlock the fill level does not move. A refusal in between needs no
    // undoing, as the next HeaderSlot clears and reuses the same block.
    unsigned char* header = HeaderSlot();
    if (!header) return Refuse(FSpoiltBy);
    const auto mtime = std::chrono::system_clock::time_point(std::chrono::seconds(info->LastWriteUnix));
    if (const TTarRefusal refusal = PutCommonFields(header, entryName, uid, gid, perms, kRegularFile);
        refusal != TTarRefusal::None) {
        return Refuse(refusal);
    }
    if (!PutOctal(header, kSizeOffset, kSizeLength, info->Length, kSizeDigits) ||
        !PutOctal(header, kMtimeOffset, kMtimeLength, UnixTime(mtime), kMtimeDigits)) {
        return Refuse(TTarRefusal::SourceUnreadable);  // a length or time no header can carry
    }
    // Must follow the last change to the header, since the sum covers all its fields.
    SetChecksum(header);

    // The first read lands right behind the header, before the header
    // counts: a source that cannot be read leaves no trace in the archive.
    std::int64_t firstRead = 0;
    // An empty source is not read here: the 0 that the read would give would be taken for a source
    // that shrank.
    if (info->Length > 0) {
        // With an empty buffer this is 10240 - 512 = 9728 bytes. HeaderSlot keeps two blocks free,
        // so it is at least 512.
        const std::size_t room = kRecordSize - (FFill + kBlockSize);
        firstRead =
            source->Read(header + kBlockSize, static_cast<std::size_t>(std::min<std::uint64_t>(room, info->Length)));
        if (firstRead <= 0) return Refuse(firstRead < 0 ? TTarRefusal::SourceUnreadable : TTarRefusal::SourceChanged);
    }
    // Takes the 500 header bytes and clears the 12 behind them, ending exactly where the first
    // data already lies. As there is room for data, the record is not full yet and no flush comes
    // between the two.
    if (!WriteBlock(kHeaderLength)) return Refuse(FSpoiltBy);
    return StreamData(*source, info->Length, firstRead) ? Succeed() : Refuse(FSpoiltBy);
}

bool TTarFile::AddLink(const std::string& target, const std::string& entryName, std::uint32_t uid, std::uint32_t gid,
                       const std::string& perms) {
    if (FSpoilt || !FStream) return Refuse(FSpoilt ? FSpoiltBy : TTarRefusal::WriteFailed);
    unsigned char* header = HeaderSlot();
    if (!header) return Refuse(FSpoiltBy);
    if (const TTarRefusal refusal = PutCommonFields(header, entryName, uid, gid, perms, kSymbolicLink);
        refusal != TTarRefusal::None) {
        return Refuse(refusal);
    }
    if (!PutText(header, kLinknameOffset, kLinknameLength, target)) return Refuse(TTarRefusal::LinkTooLong);
    // Results are not checked here because neither value can fail to fit: zero is padded to 11
    // digits and a 32-bit time has at most 11.
    PutOctal(header, kSizeOffset, kSizeLength, 0, kSizeDigits);
    PutOctal(header, kMtimeOffset, kMtimeLength, UnixTime(std::chrono::system_clock::now()), kMtimeDigits);
    SetChecksum(header);
    // Flushing at once makes the result tell whether this very entry was written, instead of
    // leaving a write error to a later call.
    return WriteBlock(kHeaderLength) && Flush() ? Succeed() : Refuse(FSpoiltBy);
}

bool TTarFile::AddDir(const std::string& entryName, std::uint32_t uid, std::uint32_t gid, const std::string& perms) {
    if (FSpoilt || !FStream) return Refuse(FSpoilt ? FSpoiltBy : TTarRefusal::WriteFailed);
    unsigned char* header = HeaderSlot();
    if (!header) return Refuse(FSpoiltBy);
    if (const TTarRefusal refusal = PutCommonFields(header, entryName, uid, gid, perms, kDirectory);
        refusal != TTarRefusal::None) {
        return Refuse(refusal);
    }
    // A size of zero tells a reader that no data blocks follow and the next header comes right
    // after this one.
    PutOctal(header, kSizeOffset, kSizeLength, 0, kSizeDigits);
    SetChecksum(header);
    return WriteBlock(kHeaderLength) && Flush() ? Succeed() : Refuse(FSpoiltBy);
}

TTarRefusal TTarFile::PutCommonFields(unsigned char* header, const std::string& entryName, std::uint32_t uid,
                                      std::uint32_t gid, const std::string& perms, char typeflag) {
    // The router unpacks the archive at its root: a name that climbs out of
    // it would land anywhere on the router.
    if (!IsSafeEntryName(entryName)) return TTarRefusal::UnsafeEntryName;
    // The length check also keeps the subtraction in the padding below from wrapping around.
    if (perms.size() > kModeDigits || !IsOctalText(perms)) return TTarRefusal::BadPerms;
    header[kTypeflagOffset] = static_cast<unsigned char>(typeflag);
    if (!PutText(header, kNameOffset, kNameLength, entryName)) return TTarRefusal::NameTooLong;
    // Pads on the left, "755" becoming "0000755". Seven digits and the zero byte always fit the
    // 8-byte field.
    PutText(header, kModeOffset, kModeLength, std::string(kModeDigits - perms.size(), '0') + perms);
    if (!PutOctal(header, kUidOffset, kUidLength, uid, kIdDigits) ||
        !PutOctal(header, kGidOffset, kGidLength, gid, kIdDigits)) {
        return TTarRefusal::IdTooLarge;
    }
    return TTarRefusal::None;
}

// Only notes the reason; the archive stays usable. What leaves an entry incomplete must go through
// Spoil as well.
bool TTarFile::Refuse(TTarRefusal refusal) {
    FRefusal = refusal;
    return false;
}

bool TTarFile::Succeed() {
    FRefusal = TTarRefusal::None;
    FRefusedSource.clear();
    FRefusedSourceReason.clear();
    return true;
}

// Does not touch the last refusal, so callers follow it up with Refuse(FSpoiltBy).
void TTarFile::Spoil(TTarRefusal reason) {
    if (!FSpoilt) FSpoiltBy = reason;
    FSpoilt = true;
}

// Gives the block at the fill level, cleared and marked, without counting it yet. Null only when
// the flush failed, and then FSpoiltBy holds the reason.
unsigned char* TTarFile::HeaderSlot() {
    // Room for the header and at least one block of data behind it.
    if (FFill + 2 * kBlockSize > kRecordSize && !Flush()) return nullptr;
    unsigned char* header = FRecord.get() + FFill;
    InitHeader(header);
    return header;
}

void TTarFile::InitHeader(unsigned char* header) {
    // The buffer still holds bytes of earlier records, and both the text fields' closing zeros and
    // the unused fields depend on this clearing.
    std::memset(header, 0, kBlockSize);
    // GNU's form of the magic: "ustar", two blanks and a zero byte over the magic and version
    // fields, where POSIX has a zero byte and "00".
    std::memcpy(header + kMagicOffset, "ustar ", 6);
    std::memcpy(header + kVersionOffset, " \0", 2);
}

void TTarFile::SetChecksum(unsigned char* header) {
    // The field itself must still be zero while summing, as its eight blanks (256) are counted
    // here. The sum is at most 256 + 500 * 255 = 127756, six octal digits, so it always fits.
    unsigned sum = kChecksumFieldAsBlanks;
    for (std::size_t i = 0; i < kHeaderLength; ++i) sum += header[i];
    PutOctal(header, kChecksumOffset, kChecksumLength, sum, kChecksumDigits);
}

bool TTarFile::WriteBlock(std::size_t length) {
    if (length == 0) return !FSpoilt;
    if (!Append(length)) return false;
    return PadToBlock();
}

// The caller has already put the bytes at the fill level and must not pass more than the record
// has left. A record that becomes full is written at once, so there is always room for at least
// one byte afterwards.
bool TTarFile::Append(std::size_t length) {
    FFill += length;
    return FFill < kRecordSize ? !FSpoilt : Flush();
}

bool TTarFile::PadToBlock() {
    // A fill of 500 gives 12, a fill of 1024 gives 0. The outer remainder turns a full 512 into
    // none, so a finished block gets no empty one behind it.
    const std::size_t pad = (kBlockSize - FFill % kBlockSize) % kBlockSize;
    std::memset(FRecord.get() + FFill, 0, pad);
    return Append(pad);
}

bool TTarFile::WriteZeros(std::uint64_t count) {
    while (count > 0) {
        // At least 1, because Append never leaves a full record, so the loop always moves on.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kRecordSize - FFill, count));
        std::memset(FRecord.get() + FFill, 0, n);
        if (!Append(n)) return false;
        count -= n;
    }
    return true;
}

// Expects the header counted and the first `firstRead` bytes in place behind it. For 20000 bytes
// after a 9728-byte first read, 10272 remain: one read of up to 10240, one of 32, then 480 bytes
// of padding. Each way to return false leaves the archive spoilt.
bool TTarFile::StreamData(PlatformFile& source, std::uint64_t size, std::int64_t firstRead) {
    if (!Append(static_cast<std::size_t>(firstRead))) return false;
    std::uint64_t remaining = size - static_cast<std::uint64_t>(firstRead);
    std::int64_t got = 0;
    while (remaining > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kRecordSize - FFill, remaining));
        got = source.Read(FRecord.get() + FFill, want);
        // Zero is an early end, a negative value a failed read; `got` outlives the loop so that
        // the two can be told apart below.
        if (got <= 0) break;
        if (!Append(static_cast<std::size_t>(got))) return false;
        remaining -= static_cast<std::uint64_t>(got);
    }
    if (remaining > 0) {
        // The header promised more than the source gave: fill the entry up so
        // the archive still parses, and spoil it, as its contents are wrong.
        WriteZeros(remaining);
        PadToBlock();
        Spoil(got < 0 ? TTarRefusal::SourceUnreadable : TTarRefusal::SourceChanged);
        Flush();
        return false;
    }
    if (!PadToBlock()) return false;
    // Takes the one byte read past the promised length, so that a surplus byte does not get into
    // the record.
    unsigned char probe;
    if (const std::int64_t extra = source.Read(&probe, 1); extra != 0) {
        // The source grew or failed at its end.
        Spoil(extra < 0 ? TTarRefusal::SourceUnreadable : TTarRefusal::SourceChanged);
        Flush();
        return false;
    }
    return Flush();
}

bool TTarFile::Flush() {
    if (FFill == 0) return !FSpoilt;
    const std::int64_t written = FStream->Write(FRecord.get(), FFill);
    // A short write counts as a failure too; the rest is not tried again.
    if (written != static_cast<std::int64_t>(FFill)) Spoil(TTarRefusal::WriteFailed);
    // Emptied even after a failed write, so that the buffer has room again and the filling up in
    // StreamData cannot run past its end.
    FFill = 0;
    return !FSpoilt;
}

std::string TTarFile::OctalText(std::uint64_t value, std::size_t width) {
    std::string digits;
    // Runs at least once, so zero gives "0". For 420 it collects 4, 4 and 6 from the right into
    // "644", which width 7 pads to "0000644".
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + (value & 7)));
        value >>= 3;
    } while (value != 0);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::uint32_t TTarFile::UnixTime(std::chrono::system_clock::time_point time) {
    // Rounds down, not towards zero: half a second before 1970 is -1, which becomes 4294967295
    // below.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
    return static_cast<std::uint32_t>(seconds);
}

}  // namespace tamrix
