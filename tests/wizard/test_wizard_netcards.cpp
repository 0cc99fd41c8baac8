// SPDX-License-Identifier: GPL-3.0-or-later
// The network card page: normalising what was typed, the driver checks and
// the two Select buttons with the shared chooser.
#include "qt/wizard_fixture.h"

#include "choosecard/choosecard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace tamrix::test {
namespace {

// Works the card page through its own controls and compares the boxes, the catalogue indexes and
// the message boxes afterwards. Each table row types two drivers and two addresses and presses
// Next; it then expects either the normalised boxes and the next page, or one warning and the
// focus in the box at fault. The Select tests reuse the same page set-up, but they queue their
// action on the chooser before the click, because the click returns only after the modal chooser
// has closed.
struct CardCase {
    const char* name;
    bool modem;
    std::vector<QString> typed;  // card 1, address 1, card 2, address 2
    const char* message;         // nullptr: the page is left
    // Only the last character is read, to tell card 1 from card 2. It must not be empty when a
    // message is expected; accepted rows return before it is used.
    const char* focus;
    std::vector<QString> after;   // the four boxes afterwards
    // An index that Next did not get as far as setting keeps its starting value 0, and a driver
    // that is missing or unknown gives -1.
    std::int32_t index1, index2;  // catalogue indexes afterwards
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class NetCardsTest : public WizardTest, public ::testing::WithParamInterface<CardCase> {
protected:
    // Jumps straight to the page, so the checks of the pages before it do not run and their boxes
    // can stay empty.
    void SetUp() override {
        WizardTest::SetUp();
        Find<QStackedWidget>("WizBook1")->setCurrentWidget(Find<QWidget>("NetCards"));
        QCoreApplication::processEvents();
    }
    QComboBox* Card(int n) { return Find<QComboBox>(n == 1 ? "cbCardType1" : "cbCardType2"); }
    QLineEdit* Addr(int n) { return Find<QLineEdit>(n == 1 ? "edtCardAddr1" : "edtCardAddr2"); }
    // The order has to match `typed` and `after`, since the vectors are compared as a whole.
    std::vector<QString> Boxes() {
        return {Card(1)->currentText(), Addr(1)->text(), Card(2)->currentText(), Addr(2)->text()};
    }
    int Page() { return Find<QStackedWidget>("WizBook1")->currentIndex(); }
};

// Types one row, presses Next once and checks the outcome. The boxes and indexes are compared for
// accepted and refused rows alike, because a refusal may come after part of the page has been
// normalised.
TEST_P(NetCardsTest, Next) {
    const CardCase& c = GetParam();
    if (c.modem) Find<QRadioButton>("rbUsePPPDialup")->setChecked(true);
    Card(1)->setEditText(c.typed[0]);
    Addr(1)->setText(c.typed[1]);
    Card(2)->setEditText(c.typed[2]);
    Addr(2)->setText(c.typed[3]);
    // The leading blank shows that Next trims drivers and addresses but leaves the IRQ box as
    // typed.
    Find<QLineEdit>("edtCardIRQ1")->setText(" 5");
    Find<QPushButton>("btnStep6Next")->click();

    EXPECT_EQ(Boxes(), c.after);
    EXPECT_EQ(Find<QLineEdit>("edtCardIRQ1")->text(), " 5");
    EXPECT_EQ(Fields().Card1Index(), c.index1);
    EXPECT_EQ(Fields().Card2Index(), c.index2);
    if (!c.message) {
        // The streamed text is evaluated only when the check fails, so front() is not reached on
        // an empty list.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().Text.toStdString();
        EXPECT_EQ(Page(), 7);
        return;
    }
    EXPECT_EQ(Page(), 6);
    // Has to be an ASSERT: the lines below index the first box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, QString::fromLatin1(c.message));
    EXPECT_EQ(boxes.boxes[0].Caption, "Tamrix Disk Creator");
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.boxes[0].Buttons, QMessageBox::Ok);
    QComboBox* focused = Card(c.focus[std::strlen(c.focus) - 1] == '1' ? 1 : 2);
    EXPECT_TRUE(focused->hasFocus());
    // The whole text is selected, so the next key typed replaces the refused driver.
    EXPECT_EQ(focused->lineEdit()->selectedText(), focused->currentText());
}

// The expected indexes follow the catalogue order: ne2k-pci 0, 3c59x 1, e100 2, 8390 3. Text is
// trimmed and lowered before the prefix test, so "0X2A0" becomes "0x2a0" and gets no second
// prefix, while one or two characters stay without one. Card 1 is finished before card 2 is
// touched: in no_card_1 the address " 300" still becomes "0x300", but card 2 keeps "300" and index
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, NetCardsTest,
    ::testing::Values(
        CardCase{"normalised_and_accepted",
                 false,
                 {"  E100 \t", "300", "3C59X", "0X2A0"},
                 nullptr,
                 "",
                 {"e100", "0x300", "3c59x", "0x2a0"},
                 2,
                 1},
        CardCase{"same_driver_twice",
                 false,
                 {"ne2k-pci", "", "ne2k-pci", "ab"},
                 nullptr,
                 "",
                 {"ne2k-pci", "", "ne2k-pci", "ab"},
                 0,
                 0},
        // The prefix goes in front of anything whose second character is not "x"; the box never cuts it.
        CardCase{"odd_addresses",
                 false,
                 {"e100", "x300", "e100", "12345"},
                 nullptr,
                 "",
                 {"e100", "0xx300", "e100", "0x12345"},
                 2,
                 2},
        CardCase{"short_addresses_stay",
                 false,
                 {"e100", "A", "e100", " 3f "},
                 nullptr,
                 "",
                 {"e100", "a", "e100", "3f"},
                 2,
                 2},
        CardCase{"no_card_1",
                 false,
                 {"  ", " 300", "e100", "300"},
                 "You must specify a driver for network card 1.",
                 "cbCardType1",
                 {"", "0x300", "e100", "300"},
                 -1,
                 0},
        CardCase{"unknown_card_1",
                 false,
                 {"NE2000", "", "e100", ""},
                 "The specified driver for network card 1 is not available",
                 "cbCardType1",
                 {"ne2000", "", "e100", ""},
                 -1,
                 0},
        CardCase{"no_card_2",
                 false,
                 {"e100", "", "", "2A0"},
                 "You must specify a driver for network card 2.",
                 "cbCardType2",
                 {"e100", "", "", "0x2a0"},
                 2,
                 -1},
        CardCase{"card_2_trimmed", false, {"e100", "", "8390 ", ""}, nullptr, "", {"e100", "", "8390", ""}, 2, 3},
        CardCase{"unknown_card_2_really",
                 false,
                 {"e100", "", "tulip", ""},
                 "The specified driver for network card 2 is not available",
                 "cbCardType2",
                 {"e100", "", "tulip", ""},
                 2,
                 -1},
        // A modem connection has no Internet card: its boxes are left as they are.
        CardCase{"modem_checks_card_1_only",
                 true,
                 {"E100", "300", " Tulip ", "ABC"},
                 nullptr,
                 "",
                 {"e100", "0x300", " Tulip ", "ABC"},
                 2,
                 0},
        CardCase{"modem_card_1_missing",
                 true,
                 {"", "", "", ""},
                 "You must specify a driver for network card 1.",
                 "cbCardType1",
                 {"", "", "", ""},
                 -1,
                 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Acts on the chooser once it is shown, then closes it.
void WhenChooserShows(std::function<void(TfrmChooseCard&)> act) {
    // A zero timer fires in the event loop that the modal chooser runs, so this must be called
    // before the click that opens it. `act` is captured by copy because this function has returned
    // by then.
    QTimer::singleShot(0, [act] {
        auto* chooser = qobject_cast<TfrmChooseCard*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        act(*chooser);
        // Without this, an action that leaves the chooser open would keep the click, and with it
        // the test, waiting.
        if (chooser->isVisible()) chooser->reject();
    });
}

// Presses OK with the given driver row selected; a negative row presses it with nothing selected.
// The selection is cleared first because the chooser is shared and may still hold the row of an
// earlier call.
void ChooseDriverRow(TfrmChooseCard& chooser, int row) {
    chooser.findChild<QTabWidget*>("pcCards")->setCurrentIndex(0);
    auto* list = chooser.findChild<QListWidget*>("lbAvailCards");
    list->clearSelection();
    if (row >= 0) list->setCurrentRow(row);
    chooser.findChild<QPushButton*>("BitBtn1")->click();
}

// Gives the plain TEST_F cases the page and helpers of the parameterised fixture. They have no
// table row, so they must not call GetParam().
class SelectCardTest : public NetCardsTest {};

TEST_F(SelectCardTest, OkPutsTheChosenDriverIntoTheBoxAndOneChooserServesBoth) {
    Card(1)->setEditText("typed");
    WhenChooserShows([](TfrmChooseCard& chooser) { ChooseDriverRow(chooser, 2); });
    Find<QPushButton>("btnSelectCard1")->click();
    EXPECT_EQ(Card(1)->currentText(), "e100");
    EXPECT_EQ(Fields().Card1Index(), 2);
    // Kept to compare after the second button: the same object has to serve both cards.
    TfrmChooseCard* first = frmChooseCard;
    ASSERT_NE(first, nullptr);

    WhenChooserShows([](TfrmChooseCard& chooser) { ChooseDriverRow(chooser, 1); });
    Find<QPushButton>("btnSelectCard2")->click();
    EXPECT_EQ(Card(2)->currentText(), "3c59x");
    EXPECT_EQ(Fields().Card2Index(), 1);
    EXPECT_EQ(frmChooseCard, first);
    EXPECT_EQ(Card(1)->currentText(), "e100");
}

// Row 0 is chosen first, so the shared chooser has a selection to forget. OK with none must then
// leave "typed" in the box but set the index to -1, so that the earlier driver is not taken for
// the current one.
TEST_F(SelectCardTest, OkWithoutASelectionKeepsTheTextAndClearsTheIndex) {
    WhenChooserShows([](TfrmChooseCard& chooser) { ChooseDriverRow(chooser, 0); });
    Find<QPushButton>("btnSelectCard2")->click();
    ASSERT_EQ(Fields().Card2Index(), 0);
    Card(2)->setEditText("typed");
    WhenChooserShows([](TfrmChooseCard& chooser) { ChooseDriverRow(chooser, -1); });
    Find<QPushButton>("btnSelectCard2")->click();
    EXPECT_EQ(Card(2)->currentText(), "typed");
    EXPECT_EQ(Fields().Card2Index(), -1);
}

TEST_F(SelectCardTest, CancelChangesNothing) {
    Card(1)->setEditText("typed");
    WhenChooserShows([](TfrmChooseCard& chooser) {
        // A row is selected on purpose, to show that Cancel does not pass it on.
        chooser.findChild<QListWidget*>("lbAvailCards")->setCurrentRow(3);
        chooser.findChild<QPushButton*>("BitBtn2")->click();
    });
    Find<QPushButton>("btnSelectCard1")->click();
    EXPECT_EQ(Card(1)->currentText(), "typed");
    EXPECT_EQ(Fields().Card1Index(), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace tamrix::test
