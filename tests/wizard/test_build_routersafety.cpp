// SPDX-License-Identifier: GPL-3.0-or-later
// What reaches the router from a build: typed boxes become values for its
// shell (tamrix.cfg sourced by dash, bash and BusyBox sh).
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <filesystem>

#include "floppyimage.h"
#include "qt/qttext.h"
#include "shells.h"
#include "text/parse.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// Drives the wizard as a user would, builds a disk, and checks that awkward text typed into the
// dial-up boxes reads back unchanged from the configuration file. SetUp supplies the image and
// driver files that a build takes from the program's folder. Enter fills one box, and the test
// then walks the pages, creates the disk and sources tamrix.cfg in each shell. Values are compared
// by position, so the list of keys and the list of expected values must grow together.
class RouterSafetyBuildTest : public WizardTest {
protected:
    void SetUp() override {
        // Runs first because the paths below come from the base fixture's installation_.
        WizardTest::SetUp();
        const std::string app = installation_->appDir;
        fs::create_directories(app + "images");
        fs::create_directories(app + "files/modules");
        WriteTextFile(app + "images/tamrix.img", test::FloppyImage());
        WriteTextFile(app + "data/reqmods.txt", "");
        WriteTextFile(app + "data/modules.inf", "");
        // e100 is the driver the test later names in cbCardType1.
        for (const char* module : {"e100", "slhc", "ppp_generic", "ppp_synctty", "ppp_async", "zlib_inflate",
                                   "zlib_deflate", "bsd_comp", "ppp_deflate"}) {
            WriteTextFile(app + "files/modules/" + module + ".o", module);
        }
    }

    // Types the text key by key, as a user does; characters that have no
    // key of their own (a tab) come in by paste.
    void Enter(QLineEdit* box, const QString& text) {
        FocusBox(box);
        box->clear();
        for (QChar c : text) {
            if (c.isPrint()) {
                // The key code is 0, so the character reaches the box only through the event's
                // text.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(box, &press);
            } else {
                QGuiApplication::clipboard()->setText(QString(c));
                box->paste();
            }
        }
        // Catches a box that drops or alters a character. A failed ASSERT leaves only this helper,
        // so the caller carries on with its next answer.
        ASSERT_EQ(box->text(), text) << box->objectName().toStdString();
    }
};

TEST_F(RouterSafetyBuildTest, TypedDialupAnswersComeBackFromEveryShellExactly) {
    struct Answer {
        const char* box;
        // Null for a box that is typed into but not read back, as with the password confirmation.
        const char* key;
        bool lowerCased;
        QString typed;
    };
    const Answer answers[] = {
        {"edtSyslogServer", "LOGGING_HOST", false, "log;touch PWNED"},
        {"edtPPPUserName", "PPP_USERNAME", false, " it's me "},
        {"edtPPPPassword", "PPP_PASSWORD", false, "my secret $(touch PWNED)"},
        {"edtPPPPassConfirm", nullptr, false, "my secret $(touch PWNED)"},
        {"edtPPPPhoneNum", "PPP_PHONENUM", false, "555\t0100 `touch PWNED`"},
        {"edtModemInitStr", "PPP_INITSTR", false, "AT&F 'x' back\\"},
        {"edtPPPTimeout", "PPP_DEMANDDIAL", false, "600 && touch PWNED"},
        {"edtPPPPrimaryDNS", "DNS1", true, "NS1.example #comment"},
        {"edtPPPSecondaryDNS", "DNS2", true, "*"},
        {"edtPPPDomainName", "DOMAINNAME", true, "~root"},
        {"edtPPPHostName", "HOSTNAME", true, QString::fromUtf8("Caf\xc3\xa9 !!")},
    };
    Find<QLineEdit>("edtRootPass1")->setText("secret");
    Find<QLineEdit>("edtRootPass2")->setText("secret");
    Find<QRadioButton>("rbUsePPPDialup")->setChecked(true);
    Find<QCheckBox>("cbPPPDialOnDemand")->setChecked(true);
    auto* book = Find<QStackedWidget>("WizBook1");
    std::vector<std::string> keys, expected;
    for (const Answer& answer : answers) {
        auto* box = Find<QLineEdit>(answer.box);
        // Climbs from the box to the ancestor that sits directly in the notebook and shows that
        // page, so the box is on the current page before it takes focus.
        for (QWidget* page = box; page; page = page->parentWidget()) {
            if (page->parentWidget() == book) book->setCurrentWidget(page);
        }
        QCoreApplication::processEvents();
        Enter(box, answer.typed);
        if (!answer.key) continue;
        keys.push_back(answer.key);
        // Only the ends are trimmed: " it's me " is expected as "it's me", while the tab inside
        // the phone number stays. A lower-cased row turns "NS1.example #comment" into "ns1.example
        // #comment".
        const std::string typed = Trim(Bytes(answer.typed));
        expected.push_back(answer.lowerCased ? LowerCase(typed) : typed);
    }
    Find<QComboBox>("cbCardType1")->setEditText("e100");
    book->setCurrentIndex(6);
    Find<QPushButton>("btnStep6Next")->click();
    ASSERT_EQ(book->currentIndex(), 7);
    // Drops boxes recorded so far, so the count below covers the disk creation alone.
    boxes.boxes.clear();
    Find<QPushButton>("btnCreateDisk1")->click();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, "Tamrix boot disk successfully created.");

    for (const std::string& shell : RouterShells()) {
        SCOPED_TRACE(shell);
        const SourcedValues got = SourceFile(shell, platform.NativePath(Fields().TempDir()), "tamrix.cfg", keys);
        // EXPECT rather than ASSERT, so one shell's failure does not keep the others from being
        // tried.
        EXPECT_EQ(got.status, 0);
        EXPECT_EQ(got.errors, "");
        EXPECT_FALSE(got.ranCommand);
        EXPECT_EQ(got.values, expected);
    }
}

}  // namespace
}  // namespace tamrix::test
