// SPDX-License-Identifier: GPL-3.0-or-later
#include "floppy/floppyverify.h"

#include <cstring>
#include <memory>

#include "floppy/fatvolume.h"
#include "platform/platform.h"
#include "text/textlines.h"

namespace tamrix {
namespace {

// Reads as much as asked unless the file ends; negative on a read error.
std::int64_t Fill(PlatformFile& file, char* buffer, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        // A read may return less than asked before the end of the file, so the loop asks again for
        // the remainder; only a result of 0 ends it early.
        const std::int64_t got = file.Read(buffer + done, count - done);
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<std::int64_t>(done);
}

// Looks the copy up in the volume already in memory, so nothing is read from the floppy here. Any
// lookup result other than Found counts as Unreadable, a missing file included.
TFileCheck CompareWithVolume(const std::string& volume, const TFloppyCopy& copy) {
    std::string written, onDisk;
    if (!ReadWholeFile(copy.Source, written)) return TFileCheck::Unreadable;
    if (ReadFatFile(volume, copy.FloppyPath, onDisk) != TFatLookup::Found) return TFileCheck::Unreadable;
    return onDisk == written ? TFileCheck::Same : TFileCheck::Differs;
}

}  // namespace

TCopiesCheck VerifyFloppyFiles(const std::vector<TFloppyCopy>& copies) {
    std::string volume;
    // With no copies the drive is not touched: the loop has nothing to do and the default result,
    // Same with index 0, is returned.
    const VolumeRead read = copies.empty() ? VolumeRead::NotOffered : CurrentPlatform().ReadDriveAVolume(volume);
    // A failed volume read ends the check at once, reported against the first copy; the
    // file-by-file way is taken only when the volume was neither read nor failed.
    if (read == VolumeRead::Failed) return {TFileCheck::Unreadable, 0};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        const TFileCheck check = read == VolumeRead::Read ? CompareWithVolume(volume, copies[i])
                                                          : VerifyFloppyFile(copies[i].Source, copies[i].FloppyPath);
        if (check != TFileCheck::Same) return {check, i};
    }
    return {};
}

TFileCheck VerifyFloppyFile(const std::string& source, const std::string& floppyPath) {
    Platform& platform = CurrentPlatform();
    const auto written = platform.OpenRead(source);
    if (!written) return TFileCheck::Unreadable;
    const auto copy = platform.OpenRead(floppyPath);
    if (!copy) return TFileCheck::Unreadable;
    constexpr std::size_t kChunk = 64 * 1024;
    const auto expected = std::make_unique<char[]>(kChunk);
    const auto actual = std::make_unique<char[]>(kChunk);
    for (;;) {
        // Both sides are filled to a whole chunk, so reads of different sizes cannot put the two
        // files out of step.
        const std::int64_t want = Fill(*written, expected.get(), kChunk);
        const std::int64_t got = Fill(*copy, actual.get(), kChunk);
        if (want < 0 || got < 0) return TFileCheck::Unreadable;
        // The lengths are compared first, so memcmp sees only bytes that both reads delivered. A
        // source of 70000 bytes against a copy of 65536 matches in the first round, then gives
        // 4464 against 0 and Differs.
        if (want != got || std::memcmp(expected.get(), actual.get(), static_cast<std::size_t>(want)) != 0)
            return TFileCheck::Differs;
        if (want == 0) return TFileCheck::Same;
    }
}

}  // namespace tamrix
