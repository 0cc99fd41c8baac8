// SPDX-License-Identifier: GPL-3.0-or-later
// What comes into the window from outside passes through unchanged or not
// at all: an opened disk's package list never reaches the next disk (the
// connection type makes it, as for a new one), and a loaded or opened value
// the window cannot show as it is (not UTF-8, longer than its box) is
// refused with its key and line, as tamrix-mkdisk refuses what it cannot take.
#include "qt/opensettings_fixture.h"

#include "hash/md5crypt.h"
#include "qt/qtfiledialog.h"

#include <QLabel>

namespace tamrix::test {
namespace {

class OutsideTest : public OpenSettingsTest {
protected:
    void OpenDriveA() {
        boxes.boxes.clear();
        boxes.answers = {QMessageBox::Yes};
        Button("btnMainOpenDisk")->click();
    }
};

TEST_F(OutsideTest, AnOpenedDisksPackagesAndValuesTheWindowCannotShowNeverPassThrough) {
    // A PPPoE disk of this wizard's, whose package list someone else filled.
    Box("edtPPPoEPrimaryDNS")->setText("192.0.2.53");
    Answer(Connection::PPPoE);
    CreateDisk();
    ASSERT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    ASSERT_EQ(platform.FloppyFiles().at("a:\\packages"), "");
    platform.SetFloppyFile("a:\\packages", "evil-package\n../../etc/passwd\n\x1b]0;owned\x07\n");
    OpenDriveA();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Information) << boxes.boxes[1].Text.toStdString();
    for (int page = 0; page < 7; ++page) Button(kNextButtons[page])->click();
    platform.SetFloppyFile("a:\\packages", "left from before\n");
    CreateDisk();
    ASSERT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    // What a new PPPoE disk gets, which Save Settings and tamrix-mkdisk would rebuild too.
    EXPECT_EQ(platform.FloppyFiles().at("a:\\packages"), "");

    // Loaded values the boxes could not hold as they are: refused by key and line, nothing changed.
    const std::string head = "[admin]\nauth = $1$$" + MD5Crypt("x") + "\n[cards]\nlocal_driver = e100\n" +
                             "internet_driver = 3c59x\n[internet]\ntype = pppoe\n";
    const QStringList before = PagesState(form.get());
    struct Case {
        std::string file;
        std::string said;
    };
    const Case cases[] = {
        {head + "username = joe\npassword = p\xE4ss\n",
         "[internet] password (line 9): the line is not UTF-8 text; save the file as UTF-8"},
        {head + "username = " + std::string(40000, 'u') + "\n",
         "[internet] username (line 8): the value is 40000 characters long, and its box in the wizard holds"},
    };
    for (const Case& c : cases) {
        Load(c.file);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
        EXPECT_TRUE(boxes.boxes[0].Text.toStdString().find(c.said) != std::string::npos)
            << boxes.boxes[0].Text.toStdString();
        EXPECT_EQ(PagesState(form.get()), before);
    }

    // A disk whose configuration holds such a value opens no more than the file does.
    std::string config = platform.FloppyFiles().at("a:\\config\\tamrix.cfg");
    const std::size_t user = config.find("PPPOE_USERNAME=");
    ASSERT_NE(user, std::string::npos) << config;
    config.insert(user + 15, std::string(40000, 'u'));
    platform.SetFloppyFile("a:\\config\\tamrix.cfg", config);
    OpenDriveA();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Icon, QMessageBox::Warning);
    EXPECT_NE(boxes.boxes[1].Text.toStdString().find("[internet] username: the value is 40"), std::string::npos)
        << boxes.boxes[1].Text.toStdString();
    EXPECT_EQ(PagesState(form.get()), before);
}

}  // namespace
}  // namespace tamrix::test
