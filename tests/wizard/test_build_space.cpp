// SPDX-License-Identifier: GPL-3.0-or-later
// The space on the floppy, counted on the base image as a real FAT volume
// made by mtools: a disk too small is refused before anything is written,
// and the card page tells how full the floppy would be.
#include "qt/build_fixture.h"
#include "shell.h"

namespace tamrix::test {
namespace {

// The base image as a real FAT volume: mformat's 1.44 MB floppy with its
// "config" folder, less what a filler file takes.
class SpaceTest : public BuildTest {
protected:
    void Format(std::uint64_t fillerBytes) {
        const std::string base = app + "images/tamrix.img";
        fs::remove(base);
        ASSERT_EQ(Shell("mformat -i " + base + " -C -f 1440 ::").first, 0);
        ASSERT_EQ(Shell("mmd -i " + base + " ::/config").first, 0);
        if (fillerBytes == 0) return;
        WriteTextFile(temp + "FILLER", std::string(fillerBytes, 'f'));
        ASSERT_EQ(Shell("mcopy -i " + base + " " + temp + "FILLER ::/FILLER").first, 0);
        fs::remove(temp + "FILLER");
    }
    QString SpaceLine() { return Find<QLabel>("lblFloppySpace")->text(); }
};

TEST_F(SpaceTest, ADiskTooSmallForTheFilesIsRefusedBeforeAnythingIsWritten) {
    // 2847 clusters of 512 bytes, one taken by the folder: one left for two files.
    Format((2847 - 2) * 512);
    Answer(Connection::Dhcp);
    CreateDisk();
    const QString text = OnlyBox(QMessageBox::Warning);
    EXPECT_TRUE(text.startsWith("The chosen drivers and settings need ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(" KB free. Choose fewer network drivers and try again.")) << text.toStdString();
    EXPECT_EQ(Status(), (Labels{"hidden", "hidden", "hidden"}));
    EXPECT_EQ(Label("lblVerifyDisk"), "hidden");
    EXPECT_TRUE(platform.Disk().empty());
    EXPECT_TRUE(platform.DeviceCalls().empty());
    EXPECT_TRUE(platform.FloppyFiles().empty());
    EXPECT_TRUE(ButtonsEnabled());
}

TEST_F(SpaceTest, TheCardPageTellsHowFullTheFloppyWouldBe) {
    Format(0);
    WriteTextFile(app + "files/modules/e100.o", std::string(100 * 1024, 'e'));
    WriteTextFile(app + "files/modules/3c59x.o", std::string(50 * 1024, '3'));
    // The figure as the line shows it, "about N KB of M KB used".
    auto figures = [this] {
        const QStringList words = SpaceLine().split(' ');
        EXPECT_EQ(words.size(), 9) << SpaceLine().toStdString();
        return words.size() == 9 ? std::pair{words[3].toInt(), words[6].toInt()} : std::pair{-1, -1};
    };

    Find<QComboBox>("cbCardType1")->setEditText("e100");
    const auto [withOne, total] = figures();
    EXPECT_TRUE(SpaceLine().startsWith("Floppy space: about ")) << SpaceLine().toStdString();
    EXPECT_TRUE(SpaceLine().endsWith(" KB used")) << SpaceLine().toStdString();
    EXPECT_EQ(total, 1423);  // 2847 clusters of 512 bytes
    // The driver, with what the image holds already (its folder), the
    // archive's headers and the configuration file.
    EXPECT_GE(withOne, 100);
    EXPECT_LE(withOne, 106);

    Find<QComboBox>("cbCardType2")->setEditText("3c59x");
    EXPECT_GE(figures().first, withOne + 50);
    EXPECT_LE(figures().first, withOne + 51);
    // The same driver twice is packed once.
    Find<QComboBox>("cbCardType2")->setEditText(" E100");
    EXPECT_EQ(figures().first, withOne);
}

}  // namespace
}  // namespace tamrix::test
