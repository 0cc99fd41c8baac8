// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of the password page and of the Internet-type page, and the
// small handlers of the connection boxes.
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <map>

namespace tamrix::test {
namespace {

// One row of a check table: what the boxes hold, and what must follow.
struct CheckCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // just letters, digits and underscores.
    const char* name;
    // Object names of line edits with the text each one gets. A box that is not listed keeps what
    // the form gave it.
    std::map<std::string, QString> boxes;
    const char* message;  // nullptr: the page is left
    // Object name of the widget that must have the focus after a refusal. It is not read when the
    // page is left, so those rows give "".
    const char* focus;
    // The boxes the refusal must clear. Each other box listed in the row must still hold its text,
    // and a name that is missing from boxes would go unchecked.
    std::vector<std::string> emptied;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CheckCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// Shared body of the three table tests: each derived class supplies its page, button and caption
// through Run, and its table supplies the rows. The derived classes are separate so that each
// table is tied to one page.
class CheckTest : public WizardTest, public ::testing::WithParamInterface<CheckCase> {
protected:
    QStackedWidget* Book() { return Find<QStackedWidget>("WizBook1"); }

    // Puts the boxes' texts in, presses Next and checks the outcome.
    void Run(const char* radio, const char* next, int page, const char* caption) {
        const CheckCase& c = GetParam();
        // The password page has no connection type to choose and passes nullptr. On the
        // Internet-type page the radio button decides which set of checks Next applies, so it is
        // set before the click.
        if (radio) Find<QRadioButton>(radio)->setChecked(true);
        Book()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        for (const auto& [name, text] : c.boxes) Find<QLineEdit>(name.c_str())->setText(text);
        Find<QPushButton>(next)->click();

        if (!c.message) {
            // The streamed part is evaluated just when the expectation fails, so front() is not
            // called on an empty list.
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().Text.toStdString();
            EXPECT_EQ(Book()->currentIndex(), page + 1);
            return;
        }
        EXPECT_EQ(Book()->currentIndex(), page);
        // Exactly one message must appear: the check stops at the first thing wrong, even in a row
        // with several. The assertion also guards the indexing below.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].Text, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.boxes[0].Caption, QString::fromLatin1(caption));
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.boxes[0].Buttons, QMessageBox::Ok);
        // Without a focused widget the next line would dereference a null pointer.
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focus);
        for (const auto& [name, text] : c.boxes) {
            // Cleared and kept boxes are checked alike: with a mismatch both passwords must be
            // empty, while a password that is too long must still be there.
            const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), name) != c.emptied.end();
            EXPECT_EQ(Find<QLineEdit>(name.c_str())->text(), emptied ? QString() : text) << name;
        }
    }
};

// --- the administration password ---

class RootPassTest : public CheckTest {};

// A row that passes ends on page 3.
TEST_P(RootPassTest, Next) { Run(nullptr, "btnStep2Next", 2, "Tamrix Disk Creator"); }

const char kNoPassword[] = "You must supply a password.";
const char kNoMatch[] = "The supplied passwords do not match.";
const char kTooLong[] = "The supplied password is too long. The router accepts passwords of at most 511 bytes.";
// 512 bytes of the local encoding in letters that take two bytes each in UTF-8
// (one in a Windows code page): the limit counts bytes, not letters.
const QString kTooLongInBytes(512 / QString(QChar(0xE9)).toLocal8Bit().size(), QChar(0xE9));

// An empty first box is reported as a missing password even if the confirmation is filled. The
// comparison is exact, so case and a trailing blank count, and three blanks pass as a password.
// The length rows sit on both sides of the limit, 511 and 512 bytes; where the local encoding is
// UTF-8, kTooLongInBytes has just 256 letters and must be refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Table, RootPassTest,
    ::testing::Values(
        CheckCase{"both_empty", {{"edtRootPass1", ""}, {"edtRootPass2", ""}}, kNoPassword, "edtRootPass1", {}},
        CheckCase{"only_confirm", {{"edtRootPass1", ""}, {"edtRootPass2", "x"}}, kNoPassword, "edtRootPass1", {}},
        CheckCase{"empty_confirm",
                  {{"edtRootPass1", "secret"}, {"edtRootPass2", ""}},
                  kNoMatch,
                  "edtRootPass1",
                  {"edtRootPass1", "edtRootPass2"}},
        CheckCase{"case_differs",
                  {{"edtRootPass1", "Secret"}, {"edtRootPass2", "secret"}},
                  kNoMatch,
                  "edtRootPass1",
                  {"edtRootPass1", "edtRootPass2"}},
        CheckCase{"trailing_blank",
                  {{"edtRootPass1", "secret "}, {"edtRootPass2", "secret"}},
                  kNoMatch,
                  "edtRootPass1",
                  {"edtRootPass1", "edtRootPass2"}},
        CheckCase{"blanks_are_a_password", {{"edtRootPass1", "   "}, {"edtRootPass2", "   "}}, nullptr, "", {}},
        CheckCase{"match", {{"edtRootPass1", "s3cr*t"}, {"edtRootPass2", "s3cr*t"}}, nullptr, "", {}},
        // The router's crypt takes no phrase of 512 bytes or more.
        CheckCase{
            "longest", {{"edtRootPass1", QString(511, 'p')}, {"edtRootPass2", QString(511, 'p')}}, nullptr, "", {}},
        CheckCase{"too_long",
                  {{"edtRootPass1", QString(512, 'p')}, {"edtRootPass2", QString(512, 'p')}},
                  kTooLong,
                  "edtRootPass1",
                  {}},
        CheckCase{"too_long_in_bytes",
                  {{"edtRootPass1", kTooLongInBytes}, {"edtRootPass2", kTooLongInBytes}},
                  kTooLong,
                  "edtRootPass1",
                  {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// --- PPP over Ethernet ---

class PPPoETest : public CheckTest {};

// Starts on page 4, so a row that passes ends on page 5.
TEST_P(PPPoETest, Next) { Run("rbUsePPPoEIP", "btnInetTypeNext", 4, "PPPoE Configration Error"); }

// Builds the boxes of one row. The second DNS server defaults to empty because it is optional; the
// host and domain name boxes are left out and keep their defaults.
std::map<std::string, QString> PPPoE(QString user, QString pass1, QString pass2, QString dns1, QString dns2 = "") {
    return {{"edtPPPoEUsername", user},
            {"edtPPPoEPasswd1", pass1},
            {"edtPPPoEPasswd2", pass2},
            {"edtPPPoEPrimaryDNS", dns1},
            {"edtPPPoESecondaryDNS", dns2}};
}

// Unlike the administration password, a user name or password of nothing but blanks or tabs counts
// as missing here. A second DNS server does not make up for a missing first one, though the first
// alone is enough. The mismatch row fills in all that is required, so nothing but the differing
// case can cause its message.
INSTANTIATE_TEST_SUITE_P(
    Table, PPPoETest,
    ::testing::Values(
        CheckCase{"all_empty", PPPoE("", "", "", ""), "You must supply your PPPoE Username.", "edtPPPoEUsername", {}},
        CheckCase{"blank_user",
                  PPPoE(" \t", "pw", "pw", "10.0.0.1"),
                  "You must supply your PPPoE Username.",
                  "edtPPPoEUsername",
                  {}},
        CheckCase{"blank_password",
                  PPPoE("joe", "  ", "  ", "10.0.0.1"),
                  "You must supply your PPPoE Password.",
                  "edtPPPoEPasswd1",
                  {}},
        CheckCase{"only_second_dns",
                  PPPoE("joe", "pw", "pw", "", "10.0.0.2"),
                  "You must supply at least 1 DNS Server.",
                  "edtPPPoEPrimaryDNS",
                  {}},
        CheckCase{"mismatch",
                  PPPoE("joe", "pw", "pW", "10.0.0.1"),
                  "The supplied passwords do not match",
                  "edtPPPoEPasswd1",
                  {"edtPPPoEPasswd1", "edtPPPoEPasswd2"}},
        CheckCase{"second_dns_may_be_empty", PPPoE("joe", "pw", "pw", "10.0.0.1"), nullptr, "", {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// --- PPP over a modem ---

class PPPTest : public CheckTest {};

TEST_P(PPPTest, Next) { Run("rbUsePPPDialup", "btnInetTypeNext", 4, "PPP Configuration Error"); }

// The modem port is not a line edit and so has no place in the map; the device name is given
// directly.
std::map<std::string, QString> PPP(QString user, QString pass, QString confirm, QString device) {
    return {{"edtPPPUserName", user},
            {"edtPPPPassword", pass},
            {"edtPPPPassConfirm", confirm},
            {"edtPPPDeviceName", device}};
}

// The two literals join into one string, and the double blank after the first sentence is part of
// the text compared.
const char kNoDevice[] =
    "You must supply a device name for the modem.  If unsure, select a COM port from the drop down list and the "
    "appropriate device name will be entered for you.";

// The rows also fix the order of the checks: blank passwords and differing passwords are each
// reported although the device is empty too. A blank device sends the focus to the port list and
// not to the device box, because choosing a port fills that box. A device typed by hand passes
// with no port chosen.
INSTANTIATE_TEST_SUITE_P(
    Table, PPPTest,
    ::testing::Values(
        CheckCase{"all_empty", PPP("", "", "", ""), "You must supply your PPP Username.", "edtPPPUserName", {}},
        CheckCase{
            "blank_password", PPP("joe", " ", " ", ""), "You must supply your PPP Password.", "edtPPPPassword", {}},
        CheckCase{"mismatch_before_device",
                  PPP("joe", "pw", "px", ""),
                  "The supplied passwords do not match.",
                  "edtPPPPassword",
                  {"edtPPPPassword", "edtPPPPassConfirm"}},
        CheckCase{"blank_device", PPP("joe", "pw", "pw", " "), kNoDevice, "cbPPPModemPort", {}},
        CheckCase{"typed_device", PPP("joe", "pw", "pw", "/dev/ttyUSB0"), nullptr, "", {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// --- the types without checks, and the small handlers ---

class ConnectionPageTest : public WizardTest {};

TEST_F(ConnectionPageTest, DhcpAndStaticPassWithEveryBoxEmpty) {
    auto* book = Find<QStackedWidget>("WizBook1");
    // Clears the line edits of the whole form, defaults included, so no prefilled text can help
    // the page pass.
    for (QLineEdit* box : form->findChildren<QLineEdit*>()) box->clear();
    // Asks for a host name while its box is empty, which must not stop the DHCP type either.
    Find<QCheckBox>("cbNeedHostname")->setChecked(true);
    for (const char* radio : {"rbUseDHCP", "rbUseStaticIP"}) {
        Find<QRadioButton>(radio)->setChecked(true);
        // The first round ends on page 5, so the second has to go back.
        book->setCurrentIndex(4);
        Find<QPushButton>("btnInetTypeNext")->click();
        EXPECT_EQ(book->currentIndex(), 5) << radio;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ConnectionPageTest, ChoosingAPortFillsTheDeviceBox) {
    auto* port = Find<QComboBox>("cbPPPModemPort");
    auto* device = Find<QLineEdit>("edtPPPDeviceName");
    // No port is preselected.
    EXPECT_EQ(port->currentIndex(), -1);
    EXPECT_EQ(port->count(), 4);
    EXPECT_FALSE(port->isEditable());
    device->setText("typed by hand");
    port->setCurrentIndex(2);
    // QComboBox emits activated for a choice by the user but not for setCurrentIndex, so the test
    // sends the signal itself after moving the index.
    emit port->activated(2);
    EXPECT_EQ(port->currentText(), "COM3");
    // COM ports count from 1 and the ttyS devices from 0, so index 2 is COM3 and gives /dev/ttyS2.
    // The choice replaces what was typed by hand.
    EXPECT_EQ(device->text(), "/dev/ttyS2");
    port->setCurrentIndex(0);
    emit port->activated(0);
    EXPECT_EQ(device->text(), "/dev/ttyS0");
}

TEST_F(ConnectionPageTest, CheckBoxesEnableTheirBoxAndKeepItsText) {
    auto* timeout = Find<QLineEdit>("edtPPPTimeout");
    auto* dialOnDemand = Find<QCheckBox>("cbPPPDialOnDemand");
    EXPECT_TRUE(dialOnDemand->isChecked());
    EXPECT_TRUE(timeout->isEnabled());
    // click() toggles the box as a user would, so each call flips the state that the lines above
    // have checked.
    dialOnDemand->click();
    EXPECT_FALSE(timeout->isEnabled());
    // Disabling must not clear the box, or the timeout would be lost when the option is switched
    // back on.
    EXPECT_EQ(timeout->text(), "600");
    dialOnDemand->click();
    EXPECT_TRUE(timeout->isEnabled());

    auto* hostname = Find<QLineEdit>("edtDHCPHostName");
    EXPECT_FALSE(hostname->isEnabled());
    Find<QCheckBox>("cbNeedHostname")->click();
    EXPECT_TRUE(hostname->isEnabled());
    // The default is in the box as soon as it is enabled, without the user typing anything.
    EXPECT_EQ(hostname->text(), "tamrix");
    Find<QCheckBox>("cbNeedHostname")->click();
    EXPECT_FALSE(hostname->isEnabled());
}

TEST_F(ConnectionPageTest, BoxesStartWithTheirDefaults) {
    // The last three entries are boxes that must start empty.
    const std::map<std::string, QString> defaults{
        {"edtStaticHostname", "tamrix"}, {"edtStaticDomainName", "localdomain"},
        {"edtPPPoEHostname", "tamrix"},  {"edtPPPoEDomainName", "localdomain"},
        {"edtPPPHostName", "tamrix"},    {"edtPPPDomainName", "localdomain"},
        {"edtModemInitStr", "ATZ"},      {"edtPPPTimeout", "600"},
        {"edtDHCPHostName", "tamrix"},   {"edtStaticIP", ""},
        {"edtPPPoEUsername", ""},        {"edtSyslogServer", ""}};
    for (const auto& [name, text] : defaults) EXPECT_EQ(Find<QLineEdit>(name.c_str())->text(), text) << name;
    // Password mode masks just the display; text() still returns what was typed, which is how the
    // tables above can compare these boxes.
    for (const char* secret :
         {"edtRootPass1", "edtRootPass2", "edtPPPoEPasswd1", "edtPPPoEPasswd2", "edtPPPPassword", "edtPPPPassConfirm"})
        EXPECT_EQ(Find<QLineEdit>(secret)->echoMode(), QLineEdit::Password) << secret;
}

}  // namespace
}  // namespace tamrix::test
