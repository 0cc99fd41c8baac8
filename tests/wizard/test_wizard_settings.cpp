// SPDX-License-Identifier: GPL-3.0-or-later
// Load Settings and Save Settings in the window: a loaded file fills every
// page as if typed and keeps the admin password's hash until a new password
// is typed; a file the checks refuse, or one that cannot be read, changes
// nothing; settings that would not load again are not saved.
#include "qt/opensettings_fixture.h"

#include "hash/md5crypt.h"
#include "qt/qtfiledialog.h"
#include "text/textlines.h"

#include <QLabel>

namespace tamrix::test {
namespace {

const std::string kOldHash = MD5Crypt("old secret");

// Puts a handler in place of the save dialog that counts its calls and names a fixed file in the
// test's folder. The handler captures this fixture, so TearDown has to put the previous one back
// before the fixture goes.
class SettingsTest : public OpenSettingsTest {
protected:
    void SetUp() override {
        OpenSettingsTest::SetUp();
        previousSave = SetSaveFileHandler([this](const FileRequest&) {
            ++saveDialogs;
            return QString::fromStdString(temp + "saved.ini");
        });
    }
    void TearDown() override {
        SetSaveFileHandler(previousSave);
        OpenSettingsTest::TearDown();
    }
    // Turns the page without pressing Next, so no page check runs. Tests that want a check press
    // the button themselves.
    void GoToPage(int page) { Find<QStackedWidget>("WizBook1")->setCurrentIndex(page); }
    // Returns the whole line of the first match in the last build's tamrix.cfg, or an empty string
    // if there is none. The "=" is part of the match, so a key that merely begins a longer key is
    // not taken for it.
    std::string ConfigLine(const std::string& key) {
        for (const std::string& line : SplitLines(ReadAll(temp + "tamrix.cfg")))
            if (line.rfind(key + "=", 0) == 0) return line;
        return "";
    }

    // Stays 0 when a save is refused before a file name is asked for.
    int saveDialogs = 0;
    FileHandler previousSave;
};

TEST_F(SettingsTest, ALoadedFileFillsEveryPageAndKeepsTheStoredPassword) {
    // The file leaves out the LAN netmask, the domain name and some card values on purpose, so
    // that the checks below also cover what the window fills in itself.
    Load("[lan]\nip = 10.1.2.1\n[admin]\nauth = $1$$" + kOldHash +
         "\n[logging]\nsyslog_server = loghost\n"
         "[internet]\ntype = static\nip = 203.0.113.57\nnetmask = 255.255.255.0\ngateway = 203.0.113.1\n"
         "dns1 = 192.0.2.53\nhostname = gate\n"
         "[dhcp]\nserver = yes\npool_size = 50\n"
         "[cards]\nlocal_driver = NE2K-PCI\nlocal_io = 300\ninternet_driver = e100\ninternet_irq = 5\n");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Information) << boxes.boxes[0].Text.toStdString();

    EXPECT_TRUE(Find<QCheckBox>("cbLocalConfig")->isChecked());
    EXPECT_EQ(Box("edtLocalIP")->text(), "10.1.2.1");
    EXPECT_EQ(Box("edtLocalNetmask")->text(), "255.0.0.0");
    EXPECT_EQ(Find<QLabel>("lblLocalBroadcast")->text(), "10.255.255.255");
    // A hash cannot be turned back into a password, so the box stays empty and the label tells the
    // user that the stored one is kept.
    EXPECT_EQ(Box("edtRootPass1")->text(), "");
    EXPECT_FALSE(Find<QLabel>("lblAdminKept")->isHidden());
    EXPECT_EQ(Box("edtSyslogServer")->text(), "loghost");
    EXPECT_TRUE(Find<QRadioButton>("rbUseStaticIP")->isChecked());
    EXPECT_EQ(Find<QStackedWidget>("PageIPAddr")->currentWidget()->objectName(), "StaticIp");
    EXPECT_EQ(Box("edtStaticIP")->text(), "203.0.113.57");
    EXPECT_EQ(Box("edtGateway")->text(), "203.0.113.1");
    EXPECT_EQ(Box("edtStaticHostname")->text(), "gate");
    // The file gives a host name but no domain; this is the default.
    EXPECT_EQ(Box("edtStaticDomainName")->text(), "localdomain");
    EXPECT_TRUE(Find<QCheckBox>("cbDHCPServer")->isChecked());
    EXPECT_FALSE(Find<QWidget>("gbDHCPInfo")->isHidden());
    EXPECT_EQ(Box("edtDHCPPoolSize")->text(), "50");
    // The pool ends just below the broadcast address, at 254, and starts the pool size before
    // that: 254 - 50 = 204.
    EXPECT_EQ(Find<QLabel>("lblDHCPPool")->text(), "10.255.255.204 - 10.255.255.254");
    // The file says NE2K-PCI; the box shows the name as the catalogue spells it.
    EXPECT_EQ(Find<QComboBox>("cbCardType1")->currentText(), "ne2k-pci");
    // The loaded 300 is read as hexadecimal and gets its prefix; it is not converted from decimal,
    // which would give 0x12c.
    EXPECT_EQ(Box("edtCardAddr1")->text(), "0x300");
    EXPECT_EQ(Box("edtCardIRQ2")->text(), "5");

    // The pages pass as loaded; the disk carries the stored hash.
    GoToPage(2);
    // Passes although both password boxes are empty, because a stored hash is held. Without one an
    // empty password is refused.
    Button("btnStep2Next")->click();
    EXPECT_EQ(Find<QStackedWidget>("WizBook1")->currentIndex(), 3);
    GoToPage(6);
    Button("btnStep6Next")->click();
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    EXPECT_EQ(ConfigLine("ADMIN_AUTH"), "ADMIN_AUTH=" + kOldHash);
    EXPECT_EQ(ConfigLine("DHCPD_START_IP"), "DHCPD_START_IP=10.255.255.204");

    // A new password is checked as typed and replaces the stored one.
    GoToPage(2);
    // Only the first box is filled, so it differs from the empty second one. Typing anything ends
    // the free pass that the stored hash gave.
    Box("edtRootPass1")->setText("new secret");
    boxes.boxes.clear();
    Button("btnStep2Next")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, "The supplied passwords do not match.");
    // Both boxes are typed again, so the test does not depend on what the refusal leaves in them.
    Box("edtRootPass1")->setText("new secret");
    Box("edtRootPass2")->setText("new secret");
    Button("btnStep2Next")->click();
    GoToPage(7);
    CreateDisk();
    EXPECT_EQ(ConfigLine("ADMIN_AUTH"), "ADMIN_AUTH=" + MD5Crypt("new secret"));
}

// A path as the messages name it: in the system's own form (backslashes on Windows).
QString Native(const std::string& path) {
    // ProgramPath first gives the backslash form the program works with, then NativePath turns
    // that into what the messages show.
    return QString::fromStdString(SystemPlatform().NativePath(tamrix::test::ProgramPath(path)));
}

TEST_F(SettingsTest, AFileTheChecksRefuseOrThatCannotBeReadChangesNothing) {
    const std::string admin = "[admin]\nauth = $1$$" + kOldHash + "\n";
    // A folder with a settings file's name: it exists, but cannot be read as a file.
    std::filesystem::create_directories(temp + "folder.ini");
    struct Case {
        std::string text;  // the file's text; empty: the path alone
        std::string path;
        QString said;
    };
    // Apart from the password in clear, each text carries a valid admin hash, so the refusal comes
    // from the one bad value and not from a missing password. The driver tulip is refused because
    // the test catalogue does not list it.
    const Case cases[] = {
        {"[lan]\nip = 300.1.1.1\n" + admin + "[cards]\nlocal_driver = e100\ninternet_driver = e100\n", "",
         ": [lan] ip: IP Address: (300.1.1.1) is not valid"},
        {"[admin]\npassword = secret\n[cards]\nlocal_driver = e100\n", "", "never stands in an answers file in clear"},
        {admin + "[cards]\nlocal_driver = tulip\ninternet_driver = e100\n", "",
         ": [cards] local_driver: The specified driver for network card 1 is not available"},
        {admin + "[internet]\ntype = pppoe\nusername = joe\n[cards]\nlocal_driver = e100\ninternet_driver = e100\n", "",
         ": [internet] password: You must supply your PPPoE Password."},
        {"", temp + "none.ini", "Cannot open file \"" + Native(temp + "none.ini") + "\"."},
        {"", temp + "folder.ini", "Cannot open file \"" + Native(temp + "folder.ini") + "\"."},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a change is blamed on the file that made it.
        const QStringList before = PagesState(form.get());
        if (c.path.empty()) {
            Load(c.text);
        } else {
            openPath = c.path;
            boxes.boxes.clear();
            Button("btnMainLoadSettings")->click();
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.said.toStdString();
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
        EXPECT_TRUE(boxes.boxes[0].Text.contains(c.said)) << boxes.boxes[0].Text.toStdString();
        EXPECT_EQ(PagesState(form.get()), before) << c.said.toStdString();
        // Most of the refused texts hold a good hash; it must not be taken over while the rest is
        // refused.
        EXPECT_TRUE(Find<QLabel>("lblAdminKept")->isHidden());
    }
    // A cancelled dialog reads nothing and says nothing.
    openPath.clear();
    boxes.boxes.clear();
    Button("btnMainLoadSettings")->click();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsTest, SettingsThatWouldNotLoadAgainAreNotSaved) {
    GoToPage(7);
    Button("btnBuildDiskSaveSettings")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].Text, "The settings cannot be saved yet: [admin] auth: You must supply a password.");
    // The settings are checked before the dialog opens, so the user is not asked for a file name
    // in vain.
    EXPECT_EQ(saveDialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(temp + "saved.ini"));
}

// Text beyond ASCII is UTF-8 from the box to the disk and back, whatever the
// system's code page: the same typed or loaded value gives the same bytes on
// Windows and on Linux.
TEST_F(SettingsTest, TextBeyondAsciiIsUtf8FromTheBoxToTheDiskAndBack) {
    Answer(Connection::PPPoE);
    Box("edtPPPoEUsername")->setText(QString::fromUtf8("j\xC3\xB6rg"));
    Box("edtPPPoEPrimaryDNS")->setText("192.0.2.53");
    CreateDisk();
    ASSERT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    const std::string config = platform.FloppyFiles().at("a:\\config\\tamrix.cfg");
    EXPECT_NE(config.find("j\xC3\xB6rg"), std::string::npos) << config;
    // F6 is the same letter as a single Latin-1 byte, which is what a conversion through a code
    // page would have left.
    EXPECT_EQ(config.find("j\xF6rg"), std::string::npos) << config;

    Button("btnSaveSettings")->click();
    std::string saved = ReadAll(temp + "saved.ini");
    const std::size_t typed = saved.find("j\xC3\xB6rg");
    ASSERT_NE(typed, std::string::npos) << saved;
    // The old name is five bytes long, as its second letter takes two: 1 + 2 + 1 + 1. The new name
    // has two such letters and takes six.
    Load(saved.replace(typed, 5, "j\xC3\xB6s\xC3\xA9"));
    EXPECT_EQ(Box("edtPPPoEUsername")->text(), QString::fromUtf8("j\xC3\xB6s\xC3\xA9"));
}

}  // namespace
}  // namespace tamrix::test
