// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the working folders, the card lists, the window itself, the
// removal of temporary files and the top-level error handler.
#include "qt/wizard_fixture.h"

#include "catalogue/netmods.h"
#include "qt/qtfiledialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>

#include <filesystem>

namespace tamrix::test {
namespace {

// The entries of the list in order, without the text in the edit line, which need not be among
// them.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// One way for the start to fail: which parts of the installation are there, and the message that
// must appear. The name also goes into the test's name and its folder, so keep to letters, digits
// and underscores.
struct StartupFailure {
    const char* name;
    bool withTemp;
    bool withNetmods;
    bool withNetcards;
    const char* message;
    // Stands last and has a default, so that only the case with a catalogue text of its own has to
    // name it.
    const char* netmods = kTestNetmods;
};

// GoogleTest finds this by its name and parameter types and prints the case's name; otherwise it
// would dump the bytes of the struct.
void PrintTo(const StartupFailure& c, std::ostream* os) { *os << c.name; }

class StartupFailureTest : public ::testing::TestWithParam<StartupFailure> {};

TEST_P(StartupFailureTest, ShowsOneErrorBoxAndEndsTheProgram) {
    const StartupFailure& c = GetParam();
    TestInstallation installation(std::string("startup_") + c.name, c.withNetmods, c.withNetcards, c.netmods);
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    // Must follow UseInstallation, which sets up the platform for the installation; only then does
    // the missing TEMP stay missing.
    if (!c.withTemp) platform.SetTempFolder(std::nullopt);
    MessageRecorder boxes;
    // A catalogue left by an earlier form of this test program must not pass for this one's.
    ModuleConf.reset();

    // The start-up runs in the constructor. It must not throw: a failure shows in StartupFailed
    // and in the recorded box.
    TfrmTamrixWizard form;

    EXPECT_TRUE(form.StartupFailed());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, QString::fromLatin1(c.message));
    EXPECT_EQ(boxes.boxes[0].Caption, "Tamrix Disk Creator");
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes[0].Buttons, QMessageBox::Ok);
    // Null also when the driver list was there but something else failed: a failed start leaves no
    // half-loaded catalogue behind for other code to use.
    EXPECT_EQ(ModuleConf, nullptr);
    // Closing a form that never started deletes nothing and asks nothing.
    platform.ClearCalls();
    form.close();
    EXPECT_TRUE(platform.CallsOf({"DeleteFile"}).empty());
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

// The flags stand for TEMP, driver list and card list, in that order. Either list missing gives
// the same message, so the cases differ in their cause only.
INSTANTIATE_TEST_SUITE_P(
    Startup, StartupFailureTest,
    ::testing::Values(StartupFailure{"no_temp", false, true, true,
                                     "Unable to determine this system's temporary directory!"},
                      StartupFailure{"no_netmods", true, false, true, "Unable to load network driver list!"},
                      StartupFailure{"no_netcards", true, true, false, "Unable to load network driver list!"},
                      // Not even the header line.
                      StartupFailure{"empty_netmods", true, true, true, "Unable to load network driver list!", ""}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A platform whose TEMP lookup fails in a way no one planned for.
class ThrowingTempPlatform : public FakePlatform {
public:
    // Chooses between the two kinds of error: one that carries a text, and one that is no
    // std::exception at all.
    explicit ThrowingTempPlatform(bool standardError) : standardError_(standardError) {}
    std::optional<std::string> TempFolder() override {
        if (standardError_) throw std::runtime_error("TEMP lookup broke");
        // An int is passed over by a handler for std::exception, so only a catch-all can stop it.
        throw 42;
    }

private:
    bool standardError_;
};

// Both rounds expect one critical box and a failed start, and no exception leaving the
// constructor.
TEST(Startup, AnUnexpectedErrorIsShownAndEndsTheProgram) {
    for (const bool standardError : {true, false}) {
        TestInstallation installation("startup_unexpected");
        ThrowingTempPlatform platform(standardError);
        ScopedPlatform scope(platform);
        // Form, recorder and platform are made anew in each round and destroyed in reverse order,
        // so the form goes while its platform is still in place.
        UseInstallation(platform, installation);
        MessageRecorder boxes;

        TfrmTamrixWizard form;

        EXPECT_TRUE(form.StartupFailed()) << standardError;
        ASSERT_EQ(boxes.boxes.size(), 1u) << standardError;
        // Only a std::exception brings a text of its own to compare. For the int the test asks
        // just for the box and its icon.
        if (standardError) {
            EXPECT_EQ(boxes.boxes[0].Text, "TEMP lookup broke");
        }
        EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Critical);
    }
}

TEST(Startup, WorkingFoldersEndInOneAddedBackslash) {
    TestInstallation installation("startup_folders");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    // A TEMP that already ends in a backslash gets a second one, and still works.
    platform.SetTempFolder(tamrix::test::ProgramPath(installation.tempDir));
    MessageRecorder boxes;

    TfrmTamrixWizard form;
    TfrmTamrixWizardTestAccess fields(form);

    ASSERT_FALSE(form.StartupFailed());
    EXPECT_TRUE(boxes.boxes.empty());
    // The program's folder gets a single backslash, as the path of the executable gives it without
    // one.
    EXPECT_EQ(fields.AppDir(), tamrix::test::ProgramPath(installation.appDir));
    // The files go into the run's own folder inside it.
    const std::string temp = tamrix::test::ProgramPath(installation.tempDir) + "\\";
    // The temp string ends in two backslashes: the one already in TEMP and the one the window
    // adds.
    ASSERT_EQ(fields.TempDir().compare(0, temp.size(), temp), 0) << fields.TempDir();
    // The 14 characters are "tamrix-" (7), a part that differs from run to run (6) and the closing
    // backslash (1).
    EXPECT_EQ(fields.TempDir().size(), temp.size() + 14) << fields.TempDir();
    EXPECT_EQ(fields.TempDir().substr(temp.size(), 7), "tamrix-");
    EXPECT_EQ(fields.TempDir().back(), '\\');

    const std::string run = platform.NativePath(fields.TempDir());
    WriteTextFile(run + "tamrix.cfg", "x\n");
    // Set as a build would, so that closing has a file to delete before the folder goes.
    fields.ConfigWritten() = true;
    form.close();
    EXPECT_FALSE(std::filesystem::exists(run));
}

// The folder of C:\tamrix.exe already ends in a backslash, and one more is added without looking.
// The literal below with four backslashes is the text with two.
TEST(Startup, ProgramInARootFolderGetsTwoBackslashes) {
    TestInstallation installation("startup_root");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    platform.SetExecutablePath("C:\\tamrix.exe");
    MessageRecorder boxes;
    TfrmTamrixWizard form;
    // No catalogue there, but the folder is fixed before the catalogue is read.
    EXPECT_EQ(TfrmTamrixWizardTestAccess(form).AppDir(), "C:\\\\");
}

TEST(Startup, BothCardListsHoldTheCatalogueInOrderAndStartEmpty) {
    TestInstallation installation("startup_lists");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    MessageRecorder boxes;
    TfrmTamrixWizard form;
    // The card boxes are on a later page, which is built only after the first paint, so without
    // this findChild would give null.
    ShowForm(form);

    auto* card1 = form.findChild<QComboBox*>("cbCardType1");
    auto* card2 = form.findChild<QComboBox*>("cbCardType2");
    // The order of the driver list file, not sorted: 8390 stays last.
    const QStringList expected{"ne2k-pci", "3c59x", "e100", "8390"};
    EXPECT_EQ(Items(card1), expected);
    EXPECT_EQ(Items(card2), expected);
    // Nothing is chosen beforehand, so the user has to pick or type a card. The edit line is empty
    // although the lists are filled.
    EXPECT_EQ(card1->currentText(), "");
    EXPECT_EQ(card2->currentText(), "");
    // The window for choosing a card is not made at the start.
    EXPECT_EQ(frmChooseCard, nullptr);
}

// A driver list with its header line and no drivers is a valid, empty catalogue. This is where it
// parts from the empty file in the failure cases, which ends the program.
TEST(Startup, AnEmptyCatalogueGivesTwoEmptyLists) {
    TestInstallation installation("startup_header_only", true, true, "name,description,params,depends\n");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    MessageRecorder boxes;
    TfrmTamrixWizard form;
    ASSERT_FALSE(form.StartupFailed());
    ShowForm(form);
    EXPECT_EQ(form.findChild<QComboBox*>("cbCardType1")->count(), 0);
    EXPECT_EQ(form.findChild<QComboBox*>("cbCardType2")->count(), 0);
}

// The About box names the version the caption shows, the licence, and the
// libraries the program runs on as they report themselves.
TEST(Startup, AboutBoxNamesVersionLicenceAndLibraries) {
    TestInstallation installation("startup_about");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    MessageRecorder boxes;
    TfrmTamrixWizard form;
    // The button is on the first page, which exists from the start, so the form need not be shown.
    form.findChild<QPushButton*>("btnAbout")->click();

    ASSERT_EQ(boxes.boxes.size(), 1u);
    const MessageBoxRequest& about = boxes.boxes[0];
    EXPECT_EQ(about.Caption, "About Tamrix Disk Creator");
    EXPECT_EQ(about.Icon, QMessageBox::Information);
    EXPECT_TRUE(about.Text.startsWith("Tamrix Disk Creator 2.13.0\n")) << about.Text.toStdString();
    // qVersion gives the version of the Qt library loaded at run time, which can differ from the
    // one compiled against. For libdeflate only the name is checked, so an update does not break
    // the test.
    for (const QString& named : {QString("GPL-3.0-or-later"), QString("Qt ") + qVersion(), QString("libdeflate ")})
        EXPECT_TRUE(about.Text.contains(named)) << named.toStdString();
}

TEST(Startup, WindowIsFixedCentredAndPressesNothingOnEnter) {
    TestInstallation installation("startup_window");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    MessageRecorder boxes;
    TfrmTamrixWizard form;

    EXPECT_EQ(form.windowTitle(), "Tamrix Disk Creator v2.13.0");
    EXPECT_EQ(form.size(), QSize(490, 442));
    // Equal smallest and largest sizes are what keeps the window from being resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    // The window is made with its first page; the others follow its first paint.
    auto* book = form.findChild<QStackedWidget*>("WizBook1");
    EXPECT_EQ(book->count(), 1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole numbers, so halving an odd size can put them one pixel apart.
    EXPECT_LE((form.frameGeometry().center() - screen.center()).manhattanLength(), 1);
    ShowForm(form);
    EXPECT_EQ(book->count(), 9);
    EXPECT_EQ(book->currentIndex(), 0);
    // Runs after ShowForm so that the buttons of all nine pages are covered. In a Qt dialog Enter
    // presses the default button, and an auto-default one can become it, so both have to be off.
    for (const QPushButton* button : form.findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();
        EXPECT_FALSE(button->autoDefault()) << button->objectName().toStdString();
    }
}

// A click on the first page that leads on or fills the other pages, made
// before the window first painted, finds them built.
TEST(Startup, AClickBeforeTheFirstPaintBuildsTheLaterPagesFirst) {
    TestInstallation installation("startup_early_click");
    FakePlatform platform;
    ScopedPlatform scope(platform);
    UseInstallation(platform, installation);
    MessageRecorder boxes;
    // Every dialog is cancelled.
    const FileHandler open = SetOpenFileHandler([](const FileRequest&) { return QString(); });
    const FileHandler folder = SetFolderHandler([](const FileRequest&) { return QString(); });
    // A fresh form for each button, because the later pages are built once per form and the first
    // click would hide whether the others build them too.
    for (const char* button : {"btnMainNext", "btnMainLoadSettings", "btnMainOpenDisk", "btnInstallationData"}) {
        TfrmTamrixWizard form;
        ASSERT_FALSE(form.StartupFailed());
        auto* book = form.findChild<QStackedWidget*>("WizBook1");
        ASSERT_EQ(book->count(), 1) << button;
        form.findChild<QPushButton*>(button)->click();
        EXPECT_EQ(book->count(), 9) << button;
        // Being built is not enough: the card lists must hold their four entries as well.
        EXPECT_EQ(form.findChild<QComboBox*>("cbCardType1")->count(), 4) << button;
        // The other buttons open dialogs or leave the page as it is, so only Next has a new page
        // to check.
        if (std::string(button) == "btnMainNext") {
            EXPECT_EQ(book->currentWidget()->objectName(), "LocalConfig");
        }
    }
    // The handlers belong to the whole program, not to a form, so the earlier ones go back for the
    // tests that follow.
    SetOpenFileHandler(open);
    SetFolderHandler(folder);
}

class RemoveTempFilesTest : public WizardTest {
protected:
    // The files a build can leave, in the order in which closing deletes them.
    const char* const kNames[6] = {"modules",     "TamrixModules.inf", "modules.tar",
                                   "modules.tgz", "tamrix.cfg",        "packages"};
    // The form's own folder inside TEMP, native.
    std::string Run() { return platform.NativePath(Fields().TempDir()); }
    // The name is simply added to the folder, which therefore has to end in a separator.
    void WriteAll(const std::string& folder) {
        for (const char* name : kNames) WriteTextFile(folder + name, "x\n");
    }
    // Makes the form believe a build wrote its files, whether they exist or not. Fields returns an
    // accessor to the form's own flags, so setting them through a local copy is enough.
    void SetFlags(bool needPPP) {
        auto fields = Fields();
        fields.ModuleListWritten() = fields.ManifestWritten() = fields.ArchiveWritten() = fields.ConfigWritten() = true;
        fields.NeedPPP() = needPPP;
    }
};

// What lies in TEMP itself is not this run's: it stays, whatever its name.
TEST_F(RemoveTempFilesTest, ClosingBeforeAnyBuildDeletesNothingButItsOwnFolder) {
    WriteAll(installation_->tempDir);
    // Read while the form is still open; the path is needed after closing to see that the folder
    // is gone.
    const std::string run = Run();
    platform.ClearCalls();
    form->close();
    // No flag is set, so no file is tried at all. The empty run folder goes by another call than
    // DeleteFile.
    EXPECT_TRUE(platform.CallsOf({"DeleteFile"}).empty());
    for (const char* name : kNames) EXPECT_TRUE(std::filesystem::exists(installation_->tempDir + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(run));
}

TEST_F(RemoveTempFilesTest, ClosingAfterAPPPBuildDeletesEveryFileInOrder) {
    const std::string run = Run();
    WriteAll(run);
    SetFlags(true);
    platform.ClearCalls();
    form->close();
    // The recorder notes paths as the program passes them, in backslash form, so the native path
    // is turned back before comparing.
    const std::string temp = tamrix::test::ProgramPath(run);
    // Six files from five flags: modules.tar has no flag of its own. The exact order is compared,
    // so a new build file has to be added here at its place.
    EXPECT_EQ(platform.CallsOf({"DeleteFile"}),
              (std::vector<std::string>{"DeleteFile " + temp + "modules", "DeleteFile " + temp + "TamrixModules.inf",
                                        "DeleteFile " + temp + "modules.tar", "DeleteFile " + temp + "modules.tgz",
                                        "DeleteFile " + temp + "tamrix.cfg", "DeleteFile " + temp + "packages"}));
    EXPECT_FALSE(std::filesystem::exists(run));
    auto fields = Fields();
    // Closing also clears the flags, so a second removal would find nothing to do.
    EXPECT_FALSE(fields.ModuleListWritten() || fields.ManifestWritten() || fields.ArchiveWritten() ||
                 fields.ConfigWritten() || fields.NeedPPP());
}

// Without PPP the flags leave the package list alone; the folder, the
// program's own, goes with it all the same.
TEST_F(RemoveTempFilesTest, WithoutPPPThePackageListStaysUntilItsFolderGoesAndMissingFilesAreNoError) {
    const std::string run = Run();
    WriteTextFile(run + "packages", "x\n");
    // The four flags name files that were never written, which makes the closing try to delete
    // missing files.
    SetFlags(false);
    platform.ClearCalls();
    form->close();
    const std::vector<std::string> deleted = platform.CallsOf({"DeleteFile"});
    ASSERT_FALSE(deleted.empty());
    // The package list is deleted after the flagged files, when the folder is emptied so that it
    // can be removed.
    EXPECT_EQ(deleted.back(), "DeleteFile " + tamrix::test::ProgramPath(run) + "packages");
    EXPECT_FALSE(std::filesystem::exists(run));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(Fields().ConfigWritten());
}

// An object whose event handler lets an error escape.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        // Only the User event throws; the others, such as those Qt sends on its own, are handled
        // as usual.
        if (e->type() == QEvent::User) throw std::runtime_error("Cannot open file \"x\"");
        return QObject::event(e);
    }
};

TEST(ApplicationErrorHandler, ShowsTheTextOfAnErrorNoHandlerCaught) {
    MessageRecorder boxes;
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent delivers through the application object's notify, and that is where the error has
    // to be caught. If it were not, it would leave this call and fail the test, as nothing here
    // catches it.
    QCoreApplication::sendEvent(&thrower, &event);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, "Cannot open file \"x\"");
    EXPECT_EQ(boxes.boxes[0].Caption, "Tamrix Disk Creator");
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.boxes[0].Buttons, QMessageBox::Ok);
}

}  // namespace
}  // namespace tamrix::test
