// SPDX-License-Identifier: GPL-3.0-or-later
#include "craftedvolumes.h"

#include <algorithm>
#include <functional>

namespace tamrix::test {
namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kEntry = 32;

// A FAT12 volume of one-sector clusters with two FATs, laid out from its
// size and its root folder's, and the calls that fill it.
class Volume {
public:
    Volume(std::uint32_t sectors, std::uint32_t rootEntries) : bytes_(std::size_t(sectors) * kSector, '\0') {
        rootEntries_ = rootEntries;
        const std::uint32_t rootSectors = rootEntries * kEntry / kSector;
        sectorsPerFat_ = 1;
        for (;;) {
            clusters_ = sectors - 1 - 2 * sectorsPerFat_ - rootSectors;
            if ((clusters_ + 2) * 3 / 2 + 1 <= sectorsPerFat_ * kSector) break;
            ++sectorsPerFat_;
        }
        dataStart_ = (1 + 2 * sectorsPerFat_ + rootSectors) * kSector;
        bytes_[0] = '\xEB';
        bytes_[1] = '\x3C';
        bytes_[2] = '\x90';
        bytes_.replace(3, 8, "CRAFTED ");
        Put16(11, kSector);
        bytes_[13] = 1;
        Put16(14, 1);
        bytes_[16] = 2;
        Put16(17, rootEntries);
        Put16(19, sectors);
        bytes_[21] = '\xF0';
        Put16(22, sectorsPerFat_);
        bytes_[510] = '\x55';
        bytes_[511] = '\xAA';
        SetFat(0, 0xFF0);
        SetFat(1, 0xFFF);
    }

    std::uint32_t Clusters() const { return clusters_; }
    std::uint32_t RootEntries() const { return rootEntries_; }
    std::size_t Root(std::uint32_t slot) const {
        return (1 + 2 * std::size_t(sectorsPerFat_)) * kSector + slot * kEntry;
    }
    std::size_t InCluster(std::uint32_t cluster, std::uint32_t slot) const {
        return dataStart_ + (cluster - 2) * kSector + slot * kEntry;
    }

    void SetFat(std::uint32_t cluster, std::uint32_t value) {
        for (std::uint32_t fat = 0; fat < 2; ++fat) {
            const std::size_t at = kSector + fat * std::size_t(sectorsPerFat_) * kSector + cluster * 3 / 2;
            std::uint32_t pair = Get16(at);
            pair = cluster % 2 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | (value & 0xFFF);
            Put16(at, pair);
        }
    }
    // A chain from `first` to `last`, each cluster leading to the next.
    void Chain(std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t c = first; c < last; ++c) SetFat(c, c + 1);
        SetFat(last, 0xFFF);
    }

    // An 8.3 entry: `name` is the 11 bytes of the entry ("TAMRIX  CFG").
    void Entry(std::size_t at, const std::string& name, unsigned char attributes, std::uint32_t cluster,
               std::uint32_t size) {
        bytes_.replace(at, 11, name);
        bytes_[at + 11] = static_cast<char>(attributes);
        Put16(at + 26, cluster);
        Put16(at + 28, size & 0xFFFF);
        Put16(at + 30, size >> 16);
    }
    // A long-name piece of 13 characters of `text` (from its start), with its order byte and checksum.
    void Piece(std::size_t at, unsigned char order, const std::string& text, unsigned char checksum) {
        static constexpr std::size_t kOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
        bytes_[at] = static_cast<char>(order);
        bytes_[at + 11] = 0x0F;
        bytes_[at + 13] = static_cast<char>(checksum);
        for (std::size_t i = 0; i < 13; ++i)
            Put16(at + kOffsets[i], i < text.size()    ? static_cast<unsigned char>(text[i])
                                    : i == text.size() ? 0
                                                       : 0xFFFF);
    }
    void Text(std::size_t at, const std::string& text) { bytes_.replace(at, text.size(), text); }
    std::string& Bytes() { return bytes_; }

    static unsigned char Checksum(const std::string& name) {
        unsigned char sum = 0;
        for (char c : name)
            sum = static_cast<unsigned char>(((sum & 1) << 7) + (sum >> 1) + static_cast<unsigned char>(c));
        return sum;
    }

private:
    void Put16(std::size_t at, std::uint32_t value) {
        bytes_[at] = static_cast<char>(value & 0xFF);
        bytes_[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    }
    std::uint32_t Get16(std::size_t at) const {
        return static_cast<unsigned char>(bytes_[at]) | (static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }

    std::string bytes_;
    std::uint32_t rootEntries_ = 0, sectorsPerFat_ = 0, clusters_ = 0;
    std::size_t dataStart_ = 0;
};

constexpr unsigned char kFolder = 0x10;
constexpr unsigned char kFile = 0x20;
const std::string kConfig = "CONFIG     ";
const std::string kTamrixCfg = "TAMRIX  CFG";

// A root with a config folder in cluster 2 holding tamrix.cfg in cluster 3, as the program's disks have.
Volume ConfigVolume(std::uint32_t sectors, std::uint32_t rootEntries) {
    Volume v(sectors, rootEntries);
    v.Entry(v.Root(0), kConfig, kFolder, 2, 0);
    v.SetFat(2, 0xFFF);
    v.Entry(v.InCluster(2, 0), ".          ", kFolder, 2, 0);
    v.Entry(v.InCluster(2, 1), "..         ", kFolder, 0, 0);
    v.Entry(v.InCluster(2, 2), kTamrixCfg, kFile, 3, 19);
    v.SetFat(3, 0xFFF);
    v.Text(v.InCluster(3, 0), "HOSTNAME='own'\nX=1\n");
    return v;
}

}  // namespace

std::vector<TCraftedVolume> CraftedVolumes(std::uint32_t sectors) {
    // The root holds as many entries as a third of the volume gives it, in whole sectors.
    const std::uint32_t rootEntries = std::max<std::uint32_t>(16, sectors / 3 * (kSector / kEntry) / 16 * 16);
    std::vector<TCraftedVolume> volumes;
    auto add = [&](const char* name, Volume v, bool reads, const char* fault) {
        volumes.push_back({name, std::move(v.Bytes()), reads, fault});
    };

    add("sound", ConfigVolume(sectors, rootEntries), true, "");
    {
        // The first entry is what the router's Linux and mtools take; an attacker's.
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Entry(v.InCluster(2, 2), kTamrixCfg, kFile, 4, 24);
        v.SetFat(4, 0xFFF);
        v.Text(v.InCluster(4, 0), "HOSTNAME='attacker'\nX=1\n");
        v.Entry(v.InCluster(2, 3), kTamrixCfg, kFile, 3, 19);
        add("two-tamrix-cfg", std::move(v), false, "two entries named TAMRIX.CFG");
    }
    {
        Volume v = ConfigVolume(sectors, rootEntries);
        const std::string alias = "TAMRIX~1CFG";
        v.Piece(v.InCluster(2, 3), 0x41, "tamrix.cfg", Volume::Checksum(alias));
        v.Entry(v.InCluster(2, 4), alias, kFile, 4, 0);
        add("long-name-of-another", std::move(v), false, "two entries named TAMRIX.CFG");
    }
    {
        // A long name that belongs to no entry: every reader shows the short name alone.
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Piece(v.InCluster(2, 3), 0x41, "evil.cfg", static_cast<unsigned char>(Volume::Checksum("EVIL    CFG") + 1));
        v.Entry(v.InCluster(2, 4), "EVIL    CFG", kFile, 0, 0);
        add("long-name-bad-checksum", std::move(v), true, "");
    }
    {
        Volume v(sectors, rootEntries);
        v.Chain(2, v.Clusters() + 1);
        for (std::uint32_t slot = 0; slot < v.RootEntries(); ++slot) {
            std::string name = "F" + std::to_string(slot);
            name.resize(11, ' ');
            v.Entry(v.Root(slot), name, kFile, 2, v.Clusters() * 512);
        }
        add("every-entry-one-chain", std::move(v), false, "belongs to two");
    }
    {
        Volume v(sectors, rootEntries);
        // One long name's first piece, then pieces that go on and on: a reader that joins them as they
        // come copies the name at every piece.
        v.Piece(v.Root(0), 0x40 | 20, "piece0", 0);
        for (std::uint32_t slot = 1; slot + 1 < v.RootEntries(); ++slot)
            v.Piece(v.Root(slot), static_cast<unsigned char>(1 + slot % 19), "piece" + std::to_string(slot), 0);
        v.Entry(v.Root(v.RootEntries() - 1), "LAST       ", kFile, 0, 0);
        add("long-name-pieces-everywhere", std::move(v), true, "");
    }
    {
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Entry(v.Root(1), "LOOP       ", kFile, 5, 3 * 512);
        v.SetFat(5, 6);
        v.SetFat(6, 5);
        add("chain-loops", std::move(v), false, "belongs to two");
    }
    {
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Entry(v.Root(1), "INTO       ", kFile, 5, 2 * 512);
        v.SetFat(5, 3);  // into tamrix.cfg's cluster
        add("chains-meet", std::move(v), false, "belongs to two");
    }
    {
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Entry(v.InCluster(2, 3), "SELF       ", kFolder, 2, 0);
        add("folder-holds-itself", std::move(v), false, "belongs to two");
    }
    {
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Entry(v.Root(2), "HIDDEN     ", kFile, 0, 0);  // behind the end mark in slot 1
        add("entry-behind-end", std::move(v), false, "behind its end mark");
    }
    {
        Volume v = ConfigVolume(sectors, rootEntries);
        v.Bytes().resize(v.Bytes().size() / 2);
        add("volume-larger-than-image", std::move(v), false, "the volume claims");
    }
    return volumes;
}

}  // namespace tamrix::test
