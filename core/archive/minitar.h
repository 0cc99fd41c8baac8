// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the driver archive: an uncompressed tar file in the GNU header
// format, fed from a manifest of files, links and folders. The writer only
// appends; it never seeks back, and it writes no end-of-archive blocks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tamrix {

// Why the writer last refused an entry or a manifest. The wizard's boxes keep
// their fixed texts; this is for those who look into a failed build.
enum class TTarRefusal {
    None,
    ManifestUnreadable,    // the manifest file is missing or cannot be read
    SourceNotGiven,        // a file entry's source folder is missing or too short
    NameTooLong,           // the entry name does not fit its header field
    LinkTooLong,           // the link target does not fit its header field
    BadPerms,              // the perms text is not at most 7 octal digits
    IdTooLarge,            // the uid or gid does not fit its header field
    SourceUnreadable,      // the source file is missing or cannot be opened or read
    SourceNotRegular,      // the source is a folder, a FIFO, a device or a socket
    SourceOutsideFolders,  // the source is neither in the installation folder nor in TEMP
    UnsafeEntryName,       // the name is empty, starts with "/" or holds a ".." component
    WriteFailed,           // the archive file did not take all that was written
    SourceChanged,         // the source's length changed while it was read
    SourceLeadsOutside,    // the source's name is inside the folders, but a link takes the open outside them
    SourceTooLarge,        // the source is larger than any floppy could carry, even packed
};

// The largest source file the archive takes: the driver archive goes onto a
// floppy of at most 2.88 MB, and no kernel module packs to a twentieth.
inline constexpr std::uint64_t kLargestArchiveSource = 64ull << 20;

// A short English text for a refusal, e.g. "entry name too long".
const char* RefusalText(TTarRefusal refusal);

class TTarFile {
public:
    // Creates the archive anew; std::runtime_error naming the file when it
    // cannot be created.
    explicit TTarFile(const std::string& archiveName);
    ~TTarFile();
    TTarFile(const TTarFile&) = delete;
    TTarFile& operator=(const TTarFile&) = delete;

    // One entry per manifest section, in file order. False when the manifest
    // cannot be read or an entry cannot be added; processing stops there, and
    // the archive is then not one to use. A file entry's source must lie
    // inside one of the allowed folders (program paths ending in a
    // separator); the short form allows the base folder and the folder that
    // holds the manifest, which for the wizard are the installation folder
    // and TEMP.
    bool AddManifest(const std::string& baseFolder, const std::string& manifestName);
    bool AddManifest(const std::string& baseFolder, const std::string& manifestName,
                     const std::vector<std::string>& allowedFolders);

    // Each appends one entry and returns whether all of it reached the
    // archive. An entry whose name, link target, perms or numbers do not fit
    // their header fields, whose name could unpack outside the folder the
    // archive is unpacked in, or (for a file) whose source is not a regular
    // file is refused and nothing is written. Once an entry has
    // been left incomplete (a write error, or a source that changed length
    // while it was read) the archive is spoilt and every later call fails.
    bool AddFile(const std::string& sourcePath, const std::string& entryName, std::uint32_t uid, std::uint32_t gid,
                 const std::string& perms);
    bool AddLink(const std::string& target, const std::string& entryName, std::uint32_t uid, std::uint32_t gid,
                 const std::string& perms);
    bool AddDir(const std::string& entryName, std::uint32_t uid, std::uint32_t gid, const std::string& perms);

    // Closes the archive (the destructor does it too) and tells whether
    // everything written reached the file and no entry was left incomplete.
    bool Close();

    // The reason for the last refusal. An add or a manifest that succeeds
    // clears it; closing leaves it, so it can still be asked after Close.
    TTarRefusal LastRefusal() const { return FRefusal; }
    // The source file the last refusal is about (a program path), and what
    // the platform said of it; empty when the refusal names no file.
    const std::string& RefusedSource() const { return FRefusedSource; }
    const std::string& RefusedSourceReason() const { return FRefusedSourceReason; }
    // The last refusal in words, with the file it is about in the system's
    // form: "source is not a regular file: /opt/data/files/modules/e100.o".
    std::string RefusalDetail() const;

    // The octal digits of a value, most significant first, at least `width`
    // of them; a longer text is never cut.
    static std::string OctalText(std::uint64_t value, std::size_t width);
    // Seconds since 1970-01-01 00:00:00 UTC, fractions dropped, as the 32-bit
    // value the header carries (a time before 1970 wraps around).
    static std::uint32_t UnixTime(std::chrono::system_clock::time_point time);

private:
    // AddFile of a source that must lie inside `folder` once opened (any
    // file when `folder` is empty).
    bool AddSource(const std::string& sourcePath, const std::string& folder, const std::string& entryName,
                   std::uint32_t uid, std::uint32_t gid, const std::string& perms);
    bool RefuseSource(TTarRefusal refusal, const std::string& sourcePath, std::string reason = {});
    // The header being built, in place at the end of the record buffer.
    unsigned char* HeaderSlot();
    static void InitHeader(unsigned char* header);
    static void SetChecksum(unsigned char* header);
    // Fills the fields every entry has; the reason when one does not fit.
    static TTarRefusal PutCommonFields(unsigned char* header, const std::string& entryName, std::uint32_t uid,
                                       std::uint32_t gid, const std::string& perms, char typeflag);
    // Takes `length` bytes already placed at the end of the record buffer,
    // pads them with zero bytes to a whole block and writes out full records.
    bool WriteBlock(std::size_t length);
    // Like WriteBlock, without the padding.
    bool Append(std::size_t length);
    bool PadToBlock();
    bool StreamData(PlatformFile& source, std::uint64_t size, std::int64_t firstRead);
    bool WriteZeros(std::uint64_t count);
    bool Flush();
    // Records the reason and gives false, so a refusal reads `return Refuse(...)`.
    bool Refuse(TTarRefusal refusal);
    bool Succeed();
    // Marks the archive as not one to use; the first reason is the one told.
    void Spoil(TTarRefusal reason);

    std::string FName;
    std::unique_ptr<PlatformFile> FStream;
    std::unique_ptr<unsigned char[]> FRecord;  // the one record buffer
    std::size_t FFill = 0;                     // bytes waiting in it
    bool FSpoilt = false;
    TTarRefusal FSpoiltBy = TTarRefusal::None;  // what spoilt the archive, told by every later call
    TTarRefusal FRefusal = TTarRefusal::None;
    std::string FRefusedSource;
    std::string FRefusedSourceReason;
};

}  // namespace tamrix
