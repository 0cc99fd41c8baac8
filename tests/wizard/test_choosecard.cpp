// SPDX-License-Identifier: GPL-3.0-or-later
// The card chooser on a small catalogue of our own, offscreen.
#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "files.h"
#include "paths.h"
#include "qt/qt_environment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using tamrix::TCardInfo;

// Drives the card chooser over a four-driver catalogue written to a scratch folder, and checks its
// two tabs, the sorted card list and the result it hands back in Tag(). The catalogue is loaded
// once and shared by all the fixture's tests, while each test gets a new dialog on it. Selecting a
// driver fills in the detail labels; pressing OK turns the active tab's selection into a catalogue
// index, or -1 when there is none. Cancelling in any of the ways tried leaves the index of the
// last OK in place.
const std::string kLongDriver(70, 'd');
// Both names are longer than the card list keeps: the driver is cut from 70 characters to 64 and
// the card from 300 to 250.
const std::string kLongCard(300, 'x');

// Catalogue indexes: ne 0, 3c509 1, eepro100 2, lonely 3.
const char kNetmods[] =
    "name,description,params,depends\n"
    "ne,\"NE2000 compatible\",Y,\"8390\"\n"
    "3c509,\"3Com EtherLink III\",S,\"\"\n"
    "eepro100,\"Intel EtherExpress Pro 100\",N,\"\"\n"
    "lonely,\"Driver Without Section\", Y,\"\"\n";

// Mixes CRLF and LF line ends, blanks around names and headers, an empty line, a card above the
// first header and a section whose driver the catalogue lacks. The two Ghost cards differ only in
// case and must both survive as separate rows.
std::string NetcardsText() {
    return "Orphan Card Above Every Section\r\n"
           "[NE]\r\n"
           "\t NE2000 ISA \r\n"
           "\r\n"
           "Realtek 8029 PCI\r\n"
           "[3c509]\n"
           "3Com 3c509B\n"
           "accton en1660\n"
           " [eepro100] \n"
           "Intel Pro/100+\n"
           "[ghost]\n"
           "Ghost Card\n"
           "Ghost card\n"
           "[" +
           kLongDriver + "]\n" + kLongCard + "\n";
}

using tamrix::test::ProgramPath;
using tamrix::test::WriteAll;

class ChooseCardTest : public ::testing::Test {
protected:
    // Static, so the catalogue files are written and read once for the whole suite. Tests share
    // the object and must not change it.
    static void SetUpTestSuite() {
        const std::string dir = tamrix::test::MakeScratchDir("choosecard");
        std::filesystem::create_directories(dir + "data");
        WriteAll(dir + "data/netmods.txt", kNetmods);
        WriteAll(dir + "data/netcards.txt", NetcardsText());
        conf_ = new tamrix::TModuleConf(ProgramPath(dir));
    }
    static void TearDownTestSuite() {
        delete conf_;
        conf_ = nullptr;
    }

    // A new dialog for each test, so no selection, tab or Tag carries over from the one before.
    void SetUp() override { dialog_ = std::make_unique<TfrmChooseCard>(*conf_); }

    template <typename T>
    T* Find(const char* name) {
        T* widget = dialog_->findChild<T*>(QString::fromLatin1(name));
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. The name in the message tells which widget is missing.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString Text(const char* label) { return Find<QLabel>(label)->text(); }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }
    void ShowTab(const char* page) { Find<QTabWidget>("pcCards")->setCurrentWidget(Find<QWidget>(page)); }
    // Selects the card row with this text on the "By Card Name" tab.
    void SelectCard(const QString& description) {
        QListWidget* list = Find<QListWidget>("lstFullDescList");
        const auto found = list->findItems(description, Qt::MatchExactly);
        // One exact hit is required: "Ghost Card" must not also match "Ghost card".
        ASSERT_EQ(found.size(), 1) << description.toStdString();
        list->setCurrentItem(found.front());
    }

    static tamrix::TModuleConf* conf_;
    std::unique_ptr<TfrmChooseCard> dialog_;
};
tamrix::TModuleConf* ChooseCardTest::conf_ = nullptr;

TEST_F(ChooseCardTest, FormShowsCaptionSizeAndInitialLabels) {
    EXPECT_EQ(dialog_->windowTitle(), "Tamrix Network Card Selection");
    EXPECT_EQ(dialog_->size(), QSize(517, 378));
    // Equal limits mean the user cannot resize the form.
    EXPECT_EQ(dialog_->minimumSize(), dialog_->maximumSize());
    EXPECT_EQ(Find<QTabWidget>("pcCards")->currentWidget(), Find<QWidget>("tsDriverList"));
    // The drivers stand in catalogue order, unsorted, so a row number here is also the catalogue
    // index.
    EXPECT_EQ(Rows(Find<QListWidget>("lbAvailCards")), QStringList({"ne", "3c509", "eepro100", "lonely"}));
    EXPECT_EQ(Text("lblKernDrv"), "(none)");
    EXPECT_EQ(Text("lblDesc"), "(none)");
    EXPECT_EQ(Text("lblParams"), "N/A");
    EXPECT_EQ(Text("lblDepends"), "(none)");
    EXPECT_TRUE(Find<QPushButton>("BitBtn1")->isDefault());
    // No driver is selected when the form opens, so there is nothing to list yet.
    EXPECT_EQ(Find<QListWidget>("lbSupportedCards")->count(), 0);
}

struct DriverCase {
    int row;
    const char* name;
    const char* description;
    // The text shown for the catalogue's flag: Y gives "Yes", S "Optional" and N "No".
    const char* params;
    // A driver without dependencies shows an empty label; "(none)" appears only before a driver
    // has been chosen.
    const char* depends;
    QStringList supported;
};

TEST_F(ChooseCardTest, DriverSelectionShowsDetailsAndSupportedCards) {
    const DriverCase cases[] = {
        // Header "[NE]" found regardless of case; the section stops at the next header.
        {0, "ne", "NE2000 compatible", "Yes", "8390", {"NE2000 ISA", "Realtek 8029 PCI"}},
        // The next header has blanks around it and still ends the section.
        {1, "3c509", "3Com EtherLink III", "Optional", "", {"3Com 3c509B", "accton en1660"}},
        // A header with blanks around it is not found here: the description stands in.
        {2, "eepro100", "Intel EtherExpress Pro 100", "No", "", {"Intel EtherExpress Pro 100"}},
        // No section at all; a flag with a blank before it is not "Y".
        {3, "lonely", "Driver Without Section", "No", "", {"Driver Without Section"}},
    };
    QListWidget* drivers = Find<QListWidget>("lbAvailCards");
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on one dialog, so cards or text left from the previous driver would show
        // up as a mismatch.
        drivers->setCurrentRow(c.row);
        EXPECT_EQ(Text("lblKernDrv"), c.name);
        EXPECT_EQ(Text("lblDesc"), c.description);
        EXPECT_EQ(Text("lblParams"), c.params);
        EXPECT_EQ(Text("lblDepends"), c.depends);
        EXPECT_EQ(Rows(Find<QListWidget>("lbSupportedCards")), c.supported);
    }
}

TEST_F(ChooseCardTest, KeyboardMoveUpdatesDetails) {
    QListWidget* drivers = Find<QListWidget>("lbAvailCards");
    drivers->setCurrentRow(0);
    // Sent straight to the list, so the test does not depend on which widget has the focus. The
    // details must follow the current row however it was changed.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(drivers, &down);
    EXPECT_EQ(drivers->currentRow(), 1);
    EXPECT_EQ(Text("lblKernDrv"), "3c509");
    EXPECT_EQ(Rows(Find<QListWidget>("lbSupportedCards")), QStringList({"3Com 3c509B", "accton en1660"}));
}

TEST_F(ChooseCardTest, FullListIsSortedByLocaleWithCaseSignificant) {
    // Locale order: digits first, lower-case "accton" among the A's (not after
    // every capital, as byte order would put it), lower case before upper.
    const QStringList expected = {"3Com 3c509B",
                                  "accton en1660",
                                  "Ghost card",
                                  "Ghost Card",
                                  "Intel Pro/100+",
                                  "NE2000 ISA",
                                  "Orphan Card Above Every Section",
                                  "Realtek 8029 PCI",
                                  QString::fromStdString(kLongCard.substr(0, 250))};
    EXPECT_EQ(Rows(Find<QListWidget>("lstFullDescList")), expected);

    const auto& cards = dialog_->CardList();
    // The list and the rows are parallel: row i shows cards[i]. The sizes are asserted first
    // because the loop and the fixed indexes below rely on them.
    ASSERT_EQ(cards.size(), static_cast<std::size_t>(expected.size()));
    for (std::size_t i = 0; i < cards.size(); ++i)
        EXPECT_EQ(QString::fromStdString(cards[i].Description), expected[static_cast<int>(i)]);
    EXPECT_EQ(cards[6].Driver, "");                         // above every section
    // The card list accepts a header with blanks around it, whereas the driver tab's lookup of the
    // same section does not and shows the description instead.
    EXPECT_EQ(cards[4].Driver, "eepro100");                 // header with blanks around it
    EXPECT_EQ(cards[8].Driver, kLongDriver.substr(0, 64));  // cut to 64
    EXPECT_EQ(cards[8].Description.size(), 250u);           // cut to 250
}

TEST(CompareCardDescriptions, LocaleAwareAndCaseSensitive) {
    auto compare = [](const char* a, const char* b) {
        // The drivers differ on purpose: a result of 0 for equal descriptions shows that the
        // driver plays no part in the order.
        return tamrix::CompareCardDescriptions(TCardInfo{a, ""}, TCardInfo{b, "x"});
    };
    EXPECT_EQ(compare("Intel Pro", "Intel Pro"), 0);
    EXPECT_NE(compare("Ghost card", "Ghost Card"), 0);
    // Byte order would put "Banana" first, as a capital B (66) comes before a small a (97).
    EXPECT_LT(compare("apple", "Banana"), 0);
    EXPECT_GT(compare("Banana", "apple"), 0);
    EXPECT_LT(compare("3Com", "Accton"), 0);
}

struct ResultCase {
    const char* tab;
    const char* card;  // row to select on the card tab; nullptr: none
    int driverRow;     // row to select on the driver tab; -1: none
    // The catalogue index expected in Tag(), or -1 where no catalogue driver belongs to the
    // selection.
    int expected;
};

TEST_F(ChooseCardTest, OkTakesResultFromActiveTab) {
    // A card leads to its index through its section: "3Com 3c509B" stands under [3c509], which is
    // entry 1. "Ghost Card" has a section, but no entry of that name, so it gives -1. The rows
    // with a selection on the other tab show that only the visible one counts.
    const ResultCase cases[] = {
        {"tsFullList", "3Com 3c509B", -1, 1},     // the first row
        {"tsFullList", "Intel Pro/100+", -1, 2},  // section header with blanks around it
        {"tsFullList", "Orphan Card Above Every Section", -1, -1},
        {"tsFullList", "Ghost Card", -1, -1},  // driver not in the catalogue
        {"tsFullList", nullptr, -1, -1},
        {"tsFullList", "Ghost Card", 3, -1},  // the other tab's selection does not count
        {"tsDriverList", nullptr, 3, 3},
        {"tsDriverList", "3Com 3c509B", -1, -1},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " " + (c.card ? c.card : "-") + " " + std::to_string(c.driverRow));
        // Selections and Tag outlast an OK, so each case needs a fresh dialog; otherwise the cases
        // without a selection would inherit one.
        dialog_ = std::make_unique<TfrmChooseCard>(*conf_);
        ShowTab(c.tab);
        if (c.card) SelectCard(c.card);
        if (c.driverRow >= 0) Find<QListWidget>("lbAvailCards")->setCurrentRow(c.driverRow);
        Find<QPushButton>("BitBtn1")->click();
        // OK closes the dialog as accepted even when nothing usable is selected, so a caller has
        // to look at Tag() for -1.
        EXPECT_EQ(dialog_->result(), QDialog::Accepted);
        EXPECT_EQ(dialog_->Tag(), c.expected);
    }
}

TEST_F(ChooseCardTest, CancelEscapeAndCloseKeepTheResult) {
    ShowTab("tsFullList");
    SelectCard("Intel Pro/100+");
    Find<QPushButton>("BitBtn1")->click();
    // Sets a known result first; the cancels below can only be seen to keep it if it is not the -1
    // of an empty choice.
    ASSERT_EQ(dialog_->Tag(), 2);

    // Moves the selection to a card whose index would be 1, so a Cancel that stored the selection
    // would turn the 2 into a 1.
    SelectCard("3Com 3c509B");
    Find<QPushButton>("BitBtn2")->click();
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(dialog_->Tag(), 2);

    // The Cancel above hid the dialog, so it is shown again for Escape to have something to close.
    dialog_->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(dialog_.get(), &escape);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);

    dialog_->show();
    dialog_->close();  // the title bar's close button
    EXPECT_EQ(dialog_->result(), QDialog::Rejected);
    EXPECT_EQ(dialog_->Tag(), 2);
}

TEST_F(ChooseCardTest, ModalShowingEndsWithEnterAndKeepsState) {
    ShowTab("tsFullList");
    SelectCard("Intel Pro/100+");
    QListWidget* cards = Find<QListWidget>("lstFullDescList");
    // exec() does not return until the dialog ends, so the key press is queued beforehand and
    // delivered by the dialog's own event loop.
    QTimer::singleShot(0, cards, [cards] {
        cards->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(cards, &enter);  // the list passes it on to the default button
    });
    EXPECT_EQ(dialog_->exec(), QDialog::Accepted);
    EXPECT_EQ(dialog_->Tag(), 2);

    // Shown again: same tab and selection; Cancel leaves the result alone.
    EXPECT_EQ(Find<QTabWidget>("pcCards")->currentWidget(), Find<QWidget>("tsFullList"));
    // The dialog object is reused, not rebuilt, so the earlier selection must still be there when
    // it opens a second time.
    EXPECT_EQ(cards->currentItem()->text(), "Intel Pro/100+");
    QTimer::singleShot(0, dialog_.get(), [this] { Find<QPushButton>("BitBtn2")->click(); });
    EXPECT_EQ(dialog_->exec(), QDialog::Rejected);
    EXPECT_EQ(dialog_->Tag(), 2);
}

}  // namespace
