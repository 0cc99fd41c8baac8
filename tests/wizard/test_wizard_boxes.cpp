// SPDX-License-Identifier: GPL-3.0-or-later
// The typing rules of the single-line boxes: no line break ever stays in
// one, and a length limit holds for typing only.
#include "qt/wizard_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace tamrix::test {
namespace {

// Drives the wizard's own line edits with key events and clipboard pastes and compares what each
// box holds afterwards. SetUp opens the NetCards page, and a test that needs another box calls
// ShowPage before it touches that box. The input helpers give a box the focus just when it lacks
// it, so a cursor or selection set in a focused box still stands when the event arrives. Text put
// in with setText stands for the program's own filling, as opposed to the user's input.
class BoxesTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        ShowPage("NetCards");
    }
    void Type(QLineEdit* box, const QString& text) {
        if (!box->hasFocus()) FocusBox(box);
        // One event goes out per character, so a refused character does not hold back those after
        // it: "0x3;0" ends as "0x30".
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(box, &press);
        }
    }
    void Backspace(QLineEdit* box) {
        if (!box->hasFocus()) FocusBox(box);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    }
    void Paste(QLineEdit* box, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        // Stops the helper if the clipboard did not take the text as given, since the paste would
        // then test something else. It leaves Paste alone; the calling test runs on.
        ASSERT_EQ(QGuiApplication::clipboard()->text(), text);
        if (!box->hasFocus()) FocusBox(box);
        box->paste();
    }
    void ShowPage(const char* name) {
        Find<QStackedWidget>("WizBook1")->setCurrentWidget(Find<QWidget>(name));
        QCoreApplication::processEvents();
    }
};

TEST_F(BoxesTest, PastedLineBreaksNeverStayInABox) {
    auto* card = Find<QComboBox>("cbCardType1");
    Paste(card->lineEdit(), "e100\n");
    EXPECT_EQ(card->currentText(), "e100");

    ShowPage("Logging");
    auto* syslog = Find<QLineEdit>("edtSyslogServer");
    syslog->setText("log");
    syslog->setCursorPosition(3);
    // The cursor stands after "log", so the text is joined there: both line breaks vanish and what
    // followed them stays on the same line.
    Paste(syslog, "host\r\nTAMRIX_EXTRA=1\n");
    EXPECT_EQ(syslog->text(), "loghostTAMRIX_EXTRA=1");

    ShowPage("RootPass");
    auto* password = Find<QLineEdit>("edtRootPass1");
    Paste(password, "pass\rword");
    EXPECT_EQ(password->text(), "password");
}

TEST_F(BoxesTest, LimitsHoldForTypingButNeverCutTheProgramsText) {
    auto* irq = Find<QLineEdit>("edtCardIRQ1");
    Type(irq, "123");
    EXPECT_EQ(irq->text(), "12");
    auto* addr = Find<QLineEdit>("edtCardAddr1");
    Type(addr, "0x3000");
    EXPECT_EQ(addr->text(), "0x300");
    // The box is already full with the five characters "0x300", and a paste counts as user input,
    // so it is held to the limit too.
    Paste(addr, "1");
    EXPECT_EQ(addr->text(), "0x300");

    // Text set by the program stays whole, and the user may still shorten it.
    addr->setText("0x12345");
    EXPECT_EQ(addr->text(), "0x12345");
    addr->setCursorPosition(7);
    Type(addr, "6");
    EXPECT_EQ(addr->text(), "0x12345");
    // Seven characters shrink to six, which is still over the limit of five; deleting must work
    // even then.
    Backspace(addr);
    EXPECT_EQ(addr->text(), "0x1234");

    ShowPage("LocalConfig");
    Find<QCheckBox>("cbLocalConfig")->click();
    auto* ip = Find<QLineEdit>("edtLocalIP");
    Type(ip, "192.168.100.2001");
    EXPECT_EQ(ip->text(), "192.168.100.200");
}

TEST_F(BoxesTest, CardBoxesTakeOnlyTheDigitsOfTheirNumbers) {
    struct Case {
        const char* box;
        QString typed, shown;
    };
    // An x counts just once and after a leading 0, so "x300" loses its x and "0xx3" loses the
    // second one.
    const Case cases[] = {
        {"edtCardAddr1", "0x3;0", "0x30"}, {"edtCardAddr2", "0X2Fg", "0X2F"}, {"edtCardAddr1", "x300", "300"},
        {"edtCardAddr2", "3 0$0", "300"},  {"edtCardAddr1", "0xx3", "0x3"},   {"edtCardIRQ1", "1a", "1"},
        {"edtCardIRQ2", " 5", "5"},        {"edtCardIRQ1", "`9", "9"},        {"edtCardIRQ2", "0x", "0x"},
    };
    for (const Case& c : cases) {
        auto* box = Find<QLineEdit>(c.box);
        box->clear();
        Type(box, c.typed);
        EXPECT_EQ(box->text(), c.shown) << c.box;
        // The e and b in this text are hexadecimal digits and "300" has room for both, so an
        // unchanged address box shows that they are not picked out of the paste.
        Paste(box, "$(reboot)");
        EXPECT_EQ(box->text(), c.shown) << c.box;
    }
    // The "0x0" a shared driver line fills in stays, and can be shortened.
    auto* irq = Find<QLineEdit>("edtCardIRQ1");
    FocusBox(irq);
    irq->setText("0x0");
    irq->setCursorPosition(3);
    Backspace(irq);
    EXPECT_EQ(irq->text(), "0x");
}

TEST_F(BoxesTest, PoolSizeLimitFollowsTheDigitsOfTheMaximum) {
    ShowPage("DHCPd");
    Find<QCheckBox>("cbDHCPServer")->click();
    auto* pool = Find<QLineEdit>("edtDHCPPoolSize");
    FocusBox(pool);
    pool->setText("9");
    FocusBox(Find<QPushButton>("btnStep5Next"));
    ASSERT_EQ(pool->text(), "9");
    // A one-digit size still leaves room for every size up to 252.
    FocusBox(pool);
    // With the 9 selected, the first digit typed replaces it, so the whole length is free for the
    // new number.
    pool->selectAll();
    Type(pool, "2000");
    EXPECT_EQ(pool->text(), "200");

    ShowPage("LocalConfig");
    Find<QCheckBox>("cbLocalConfig")->click();
    Find<QLineEdit>("edtLocalIP")->setText("10.0.0.1");
    Find<QLineEdit>("edtLocalNetmask")->setText("255.0.0.0");
    ShowPage("DHCPd");
    FocusBox(pool);
    FocusBox(Find<QPushButton>("btnStep5Next"));  // maximum 16777212: eight digits
    FocusBox(pool);
    pool->selectAll();
    Type(pool, "123456789");
    EXPECT_EQ(pool->text(), "12345678");
}

}  // namespace
}  // namespace tamrix::test
