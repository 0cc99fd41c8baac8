// SPDX-License-Identifier: GPL-3.0-or-later
// The page flow, the step label, the skip question and the Internet-type switch.
#include "qt/wizard_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <QKeyEvent>

#include <filesystem>
#include <map>

namespace tamrix::test {
namespace {

// Indexed by page number, like kStepLabels. Page 0 has no Back button, hence the null entry, and
// page 8 lies past the end of the array, so the index must stay between 1 and 7.
const char* const kBackButtons[] = {nullptr,           "btnLocalConfigBack", "btnStep2Back", "btnLoggingBack",
                                    "btnInetTypeBack", "btnStep5Back",       "btnStep6Back", "btnBuildDiskBack"};
// Indexed by page number from 0 to 8. Entry 0 is a filler: the label is hidden on the first page,
// so the tests never compare its text with this one.
const char* const kStepLabels[] = {"",       "Step 1", "Step 2", "Step 3",  "Step 4",
                                   "Step 5", "Step 6", "Step 7", "Finished"};

// Drives the book through its own buttons and finds every widget by object name, so renaming a
// widget in the window breaks these tests at run time, not when they are compiled.
class PagesTest : public WizardTest {
protected:
    QStackedWidget* Book() { return Find<QStackedWidget>("WizBook1"); }
    QLabel* Step() { return Find<QLabel>("lblStep"); }
    void Click(const char* name) { Find<QPushButton>(name)->click(); }
    // Fills what the checking pages ask for, so that every Next passes.
    void AnswerEveryPage() {
        // The boxes are filled directly, without turning to their pages, so this works from page
        // 0. The password goes in twice because the page refuses two entries that differ. The
        // pages not mentioned here pass with what they hold at the start.
        Find<QLineEdit>("edtRootPass1")->setText("secret");
        Find<QLineEdit>("edtRootPass2")->setText("secret");
        Find<QComboBox>("cbCardType1")->setEditText("e100");
        Find<QComboBox>("cbCardType2")->setEditText("3c59x");
    }
    // Presses Next until the wanted page is reached, so the page checks run on the way. Call
    // AnswerEveryPage first, because the loop ends only if each Next is accepted. Page 8 also
    // needs a Yes ready for the skip question, unless an image counts as written. It cannot go
    // back: a target behind the current page fails the check below.
    void GoTo(int page) {
        while (Book()->currentIndex() < page) Click(kNextButtons[Book()->currentIndex()]);
        ASSERT_EQ(Book()->currentIndex(), page);
    }
};

// Goes from page 0 to 8 by the Next buttons, then from 7 back to 0 by the Back buttons, checking
// index and label after each click.
TEST_F(PagesTest, WalksForwardAndBackOnePageAtATimeWithTheStepLabel) {
    AnswerEveryPage();
    EXPECT_TRUE(Step()->isHidden());
    boxes.answers = {QMessageBox::Yes};  // the skip question of the disk page
    for (int page = 0; page < 8; ++page) {
        // Checked before the click as well, so that a page that did not turn stops the test here
        // and a wrong button is not pressed.
        ASSERT_EQ(Book()->currentIndex(), page);
        Click(kNextButtons[page]);
        ASSERT_EQ(Book()->currentIndex(), page + 1) << kNextButtons[page];
        EXPECT_FALSE(Step()->isHidden());
        EXPECT_EQ(Step()->text(), kStepLabels[page + 1]);
    }
    EXPECT_EQ(Book()->currentWidget()->objectName(), "Finished");
    // Exactly one box in eight steps: the skip question. A page check that complained on the way
    // would have added another.
    ASSERT_EQ(boxes.boxes.size(), 1u);

    // Set directly, because kBackButtons has no entry for the last page; the walk back starts from
    // the disk page.
    Book()->setCurrentIndex(7);
    for (int page = 7; page >= 1; --page) {
        Click(kBackButtons[page]);
        ASSERT_EQ(Book()->currentIndex(), page - 1) << kBackButtons[page];
        // Going back to page 0 hides the label but leaves its text alone. For page 1 the click
        // leads to index 0, where the text is still "Step 1" and not the empty entry 0 of
        // kStepLabels.
        EXPECT_EQ(Step()->text(), page - 1 == 0 ? "Step 1" : kStepLabels[page - 1]);
    }
    EXPECT_TRUE(Step()->isHidden());
    // Moving back keeps what was typed.
    EXPECT_EQ(Find<QLineEdit>("edtRootPass1")->text(), "secret");
}

// The button and label tables and each GoTo number rely on this order. A page inserted or moved
// here means changing them too.
TEST_F(PagesTest, PagesHaveTheirCaptionsInOrder) {
    QStringList captions;
    for (int i = 0; i < Book()->count(); ++i) captions << Book()->widget(i)->objectName();
    EXPECT_EQ(captions, (QStringList{"Main", "LocalConfig", "RootPass", "Logging", "InetType", "DHCPd", "NetCards",
                                     "CreateDisk", "Finished"}));
}

// A modem needs no second network card, yet the page after the Internet type is still the DHCP one
// and is not skipped.
TEST_F(PagesTest, ModemConnectionStillLeadsToTheDhcpPage) {
    AnswerEveryPage();
    Find<QRadioButton>("rbUsePPPDialup")->setChecked(true);
    Find<QLineEdit>("edtPPPUserName")->setText("joe");
    Find<QLineEdit>("edtPPPPassword")->setText("pw");
    Find<QLineEdit>("edtPPPPassConfirm")->setText("pw");
    Find<QLineEdit>("edtPPPDeviceName")->setText("/dev/ttyS0");
    // Page 4 is InetType. GoTo stops there so that the Next under test is pressed, and checked, on
    // its own.
    GoTo(4);
    Click("btnInetTypeNext");
    EXPECT_EQ(Book()->currentWidget()->objectName(), "DHCPd");
}

TEST_F(PagesTest, LeavingTheDiskPageWithoutAnImageAsksFirst) {
    AnswerEveryPage();
    GoTo(7);
    boxes.answers = {QMessageBox::No};
    Click("btnBuildDiskNext");
    // After No the page must not turn, and the same click with Yes below must still work from
    // here.
    EXPECT_EQ(Book()->currentIndex(), 7);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxRequest& box = boxes.boxes[0];
    EXPECT_EQ(box.Text,
              "You have not written a base floppy image.  Are you sure you wish to skip this step of the wizard?");
    EXPECT_EQ(box.Caption, "Tamrix Disk Creator");
    EXPECT_EQ(box.Icon, QMessageBox::Question);
    EXPECT_EQ(box.Buttons, QMessageBox::Yes | QMessageBox::No);

    boxes.answers = {QMessageBox::Yes};
    Click("btnBuildDiskNext");
    EXPECT_EQ(Book()->currentIndex(), 8);
    EXPECT_EQ(Step()->text(), "Finished");
}

TEST_F(PagesTest, AfterAnImageWasWrittenTheDiskPageIsLeftWithoutAQuestionAlsoLater) {
    AnswerEveryPage();
    GoTo(7);
    // ImageWritten gives access to the form's own flag, so this puts the window in the state after
    // a successful build without building anything.
    Fields().ImageWritten() = true;
    Click("btnBuildDiskBack");
    Click("btnStep6Next");
    // The path is 7, 6, 7, 8. The flag has to survive leaving the disk page and coming back, or
    // this click would bring up the skip question.
    Click("btnBuildDiskNext");
    EXPECT_EQ(Book()->currentIndex(), 8);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PagesTest, BackFromTheDiskPageRemovesTheBuildFilesFirst) {
    AnswerEveryPage();
    GoTo(7);
    // TempDir is in the program's backslash form; the file calls of the test need the system's own
    // form.
    const std::string run = platform.NativePath(Fields().TempDir());
    for (const char* name : {"modules", "TamrixModules.inf", "modules.tgz", "tamrix.cfg", "packages"})
        WriteTextFile(run + name, "x\n");
    auto fields = Fields();
    // The removal goes by these flags, not by what lies in the folder, so they are set as a build
    // would have left them. NeedPPP stands for the package list.
    fields.ModuleListWritten() = fields.ManifestWritten() = fields.ArchiveWritten() = fields.ConfigWritten() = true;
    fields.NeedPPP() = true;
    fields.ImageWritten() = true;

    bool removedBeforePageChange = false;
    // The signal fires while the page changes, so the slot sees which files exist at that moment.
    // A check after the click could not tell whether they went before or after the change.
    QObject::connect(Book(), &QStackedWidget::currentChanged, form.get(), [&] {
        removedBeforePageChange =
            !std::filesystem::exists(run + "modules") && !std::filesystem::exists(run + "packages");
    });
    Click("btnBuildDiskBack");
    EXPECT_EQ(Book()->currentWidget()->objectName(), "NetCards");
    EXPECT_TRUE(removedBeforePageChange);
    // Only the build files are gone. The image on the floppy is still written, so leaving the disk
    // page later asks nothing.
    EXPECT_TRUE(fields.ImageWritten());
}

TEST_F(PagesTest, FinishClosesTheWindow) {
    AnswerEveryPage();
    boxes.answers = {QMessageBox::Yes};
    GoTo(8);
    ASSERT_TRUE(form->isVisible());
    Click("btnFinish");
    EXPECT_FALSE(form->isVisible());
}

// One click of the switch test: the radio button, the sub-page it must bring up, and whether the
// second card's group is then shown.
struct InternetType {
    const char* radio;
    const char* subPage;
    bool internetCard;
};

TEST_F(PagesTest, RadioButtonsChooseTheSubPageAndTheInternetCardGroup) {
    auto* subPages = Find<QStackedWidget>("PageIPAddr");
    auto* internetNic = Find<QGroupBox>("gbInternetNic");
    EXPECT_EQ(subPages->currentWidget()->objectName(), "DhcpIp");
    EXPECT_TRUE(Find<QRadioButton>("rbUseDHCP")->isChecked());

    Find<QLineEdit>("edtCardAddr2")->setText("300");
    // Dial-up comes twice, each time between two types that use a card, so the group is hidden and
    // shown again from different neighbours: shown, hidden, shown, hidden, shown.
    const InternetType types[] = {{"rbUseStaticIP", "StaticIp", true},
                                  {"rbUsePPPDialup", "PPPIp", false},
                                  {"rbUsePPPoEIP", "PPPoEIp", true},
                                  {"rbUsePPPDialup", "PPPIp", false},
                                  {"rbUseDHCP", "DhcpIp", true}};
    for (const InternetType& type : types) {
        Find<QRadioButton>(type.radio)->click();
        EXPECT_EQ(subPages->currentWidget()->objectName(), type.subPage) << type.radio;
        // isHidden is asked, not isVisible: the card page is not the current one, so isVisible
        // would be false for each type.
        EXPECT_EQ(!internetNic->isHidden(), type.internetCard) << type.radio;
    }
    // Hiding the group twice must not clear what was typed in it.
    EXPECT_EQ(Find<QLineEdit>("edtCardAddr2")->text(), "300");
}

}  // namespace
}  // namespace tamrix::test

namespace tamrix::test {
namespace {

// The keyboard order of each page: Tab walks these controls in this order.
const std::map<QString, QStringList> kKeyboardOrder{
    {"Main", {"btnMainNext", "btnMainLoadSettings", "btnMainOpenDisk", "btnInstallationData", "btnAbout"}},
    {"LocalConfig", {"cbLocalConfig", "edtLocalIP", "edtLocalNetmask", "btnLocalConfigNext", "btnLocalConfigBack"}},
    {"RootPass", {"btnStep2Next", "btnStep2Back", "edtRootPass1", "edtRootPass2"}},
    {"Logging", {"edtSyslogServer", "btnLoggingBack", "btnLoggingNext"}},
    {"DhcpIp", {"cbNeedHostname", "edtDHCPHostName"}},
    {"StaticIp",
     {"edtStaticIP", "edtNetMask", "edtGateway", "edtStaticPrimaryDNS", "edtStaticSecondaryDNS", "edtStaticHostname",
      "edtStaticDomainName"}},
    {"PPPoEIp",
     {"edtPPPoEUsername", "edtPPPoEPasswd1", "edtPPPoEPasswd2", "edtPPPoEPrimaryDNS", "edtPPPoESecondaryDNS",
      "edtPPPoEHostname", "edtPPPoEDomainName"}},
    {"PPPIp",
     {"edtPPPUserName", "edtPPPPhoneNum", "edtPPPPassword", "edtPPPPassConfirm", "cbPPPModemPort", "edtPPPDeviceName",
      "edtModemInitStr", "cbPPPDialOnDemand", "edtPPPTimeout", "edtPPPPrimaryDNS", "edtPPPSecondaryDNS",
      "edtPPPHostName", "edtPPPDomainName"}},
    {"DHCPd", {"cbDHCPServer", "btnStep5Next", "btnStep5Back", "edtDHCPPoolSize"}},
    {"NetCards",
     {"cbCardType1", "btnSelectCard1", "edtCardAddr1", "edtCardIRQ1", "cbCardType2", "btnSelectCard2", "edtCardAddr2",
      "edtCardIRQ2", "btnStep6Next", "btnStep6Back"}},
    {"CreateDisk",
     {"btnChangeDrive", "btnCreateDisk1", "btnStopBuild", "btnBuildDiskNext", "btnBuildDiskBack",
      "btnBuildDiskSaveSettings"}},
    {"Finished", {"btnFinish", "btnSaveSettings", "btnLoadSettings"}}};

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class KeyboardOrderTest : public WizardTest {};

TEST_F(KeyboardOrderTest, TabWalksEveryPageInItsOrder) {
    // The chain of the whole window, read page by page.
    QStringList chain;
    QWidget* start = Find<QWidget>("btnMainNext");
    QWidget* widget = start;
    // Qt's focus chain is a ring that also holds the widgets of hidden pages, so one round from
    // any control reads the whole window. The test comes after the body because the walk starts on
    // the widget it ends at.
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->focusProxy() == nullptr) chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start);
    for (const auto& [page, order] : kKeyboardOrder) {
        auto* pageWidget = Find<QWidget>(page.toLatin1().constData());
        QStringList onPage;
        for (const QString& name : chain) {
            QWidget* control = form->findChild<QWidget*>(name);
            // Picking the page's controls out of the chain keeps their order, so onPage is the Tab
            // order within that page.
            if (control && pageWidget->isAncestorOf(control)) onPage << name;
        }
        EXPECT_EQ(onPage, order) << page.toStdString();
    }
    // The Internet-type page: its radio buttons, its sub-pages in their order, then its buttons.
    const QStringList inetType{"rbUseDHCP", "rbUseStaticIP", "rbUsePPPoEIP", "rbUsePPPDialup", "cbNeedHostname"};
    const int first = chain.indexOf("rbUseDHCP");
    // indexOf gives -1 for a missing name, which would make the slice below meaningless.
    ASSERT_GE(first, 0);
    EXPECT_EQ(chain.mid(first, inetType.size()), inetType);
    // edtPPPDomainName is the last control of the last sub-page, so Next directly after it shows
    // that nothing of another page comes between.
    EXPECT_EQ(chain.indexOf("btnInetTypeNext"), chain.indexOf("edtPPPDomainName") + 1);
    EXPECT_EQ(chain.indexOf("btnInetTypeBack"), chain.indexOf("btnInetTypeNext") + 1);
}

TEST_F(KeyboardOrderTest, EnterInACardBoxAddsNothingToItsList) {
    Find<QStackedWidget>("WizBook1")->setCurrentWidget(Find<QWidget>("NetCards"));
    auto* card = Find<QComboBox>("cbCardType1");
    FocusBox(card);
    card->setEditText("tulip");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(card->lineEdit(), &enter);
    // An editable Qt combo box by default adds the typed text to its list on Enter. The count must
    // stay at the catalogue's four entries, while the typed text remains.
    EXPECT_EQ(card->count(), 4);
    EXPECT_EQ(card->currentText(), "tulip");
    EXPECT_EQ(Find<QStackedWidget>("WizBook1")->currentWidget()->objectName(), "NetCards");
}

}  // namespace
}  // namespace tamrix::test
