// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells of the disk: the Finished page after a build that
// made one (where it went, and what to do with it), after one that failed
// and after a skipped one (no disk was made); and a failure's reason in its
// message box itself, under the program's sentence.
#include "qt/build_fixture.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <filesystem>

#include "floppy/floppyio.h"
#include "pipeline/diskmade.h"

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

class DiskTest : public BuildTest {
protected:
    // Next on the disk page, with Yes to its question when it asks one.
    void ToFinishedPage() {
        boxes.boxes.clear();
        boxes.answers = {QMessageBox::Yes};
        Button("btnBuildDiskNext")->click();
        boxes.answers.clear();
        ASSERT_EQ(Find<QStackedWidget>("WizBook1")->currentIndex(), 8);
    }
    QLabel* Label(const char* name) { return Find<QLabel>(name); }
};

TEST_F(DiskTest, TheFinishedPageSaysWhetherADiskWasMadeAndWhereItWent) {
    Answer(Connection::Dhcp);
    CreateDisk();
    ASSERT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    ToFinishedPage();
    EXPECT_TRUE(boxes.boxes.empty());
    // Made from the stand-ins: the disk is named whole, and the page says it will not boot.
    const TWrittenDisk disk = Fields().WrittenDisk();
    EXPECT_FALSE(disk.Name.empty());
    EXPECT_EQ(Label("lblDiskWhere")->text().toStdString(), DiskMadeText(disk, "192.168.0.1", false));
    EXPECT_TRUE(Label("lblDiskWhere")->isVisible());
    EXPECT_TRUE(Label("lblDiskKind")->text().contains("will not boot"));
    EXPECT_FALSE(Label("Label33")->isVisible());

    // A build that fails makes no disk, and the page no longer says there is one.
    Find<QStackedWidget>("WizBook1")->setCurrentIndex(7);
    Fake().FailCreateFileA(win::ERROR_WRITE_PROTECT);
    CreateDisk();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    ToFinishedPage();
    EXPECT_EQ(boxes.boxes.size(), 1u) << "the question of a skipped step";
    EXPECT_TRUE(Label("lblDiskKind")->text().startsWith("No disk was made"))
        << Label("lblDiskKind")->text().toStdString();
    EXPECT_FALSE(Label("lblDiskWhere")->isVisible());
    EXPECT_FALSE(Label("Label33")->isVisible());
}

TEST_F(DiskTest, ASkippedBuildMakesNoDisk) {
    Answer(Connection::Dhcp);
    ToFinishedPage();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Icon, QMessageBox::Question);
    EXPECT_TRUE(Label("lblDiskKind")
                    ->text()
                    .startsWith("No disk was made: the last build did not finish, or it was "
                                "skipped."));
    EXPECT_FALSE(Label("lblDiskWhere")->isVisible());
}

// Cancel stops a running build at its next safe point: the floppy is
// incomplete once the image went on it, the build's files are gone, the
// page's buttons come back and no disk counts as made.
TEST_F(DiskTest, CancelStopsTheBuildAndSaysWhatDriveAHolds) {
    Answer(Connection::PPPoE);
    struct Case {
        bool afterTheImageBegan;
        const char* said;
        QMessageBox::Icon icon;
    };
    for (const Case c :
         {Case{false, "The build was stopped: nothing was written to drive A:.", QMessageBox::Information},
          Case{true, "The build was stopped: the floppy in drive A: is incomplete.", QMessageBox::Warning}}) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const std::vector<std::string>& calls = Fake().Calls();
            const bool writing = std::any_of(calls.begin(), calls.end(),
                                             [](const std::string& call) { return call.rfind("WriteFile", 0) == 0; });
            if (c.afterTheImageBegan && !writing) return;
            poll.stop();
            Button("btnStopBuild")->click();
        });
        poll.start(0);
        CreateDisk();
        EXPECT_FALSE(poll.isActive());
        EXPECT_EQ(OnlyBox(c.icon), c.said);
        EXPECT_TRUE(ButtonsEnabled());
        EXPECT_TRUE(Button("btnStopBuild")->isHidden());
        for (const char* file : {"tamrix.cfg", "modules.tgz", "modules", "packages"})
            EXPECT_FALSE(fs::exists(temp + file)) << file;
        ToFinishedPage();
        EXPECT_TRUE(Label("lblDiskKind")->text().startsWith("No disk was made"));
        Find<QStackedWidget>("WizBook1")->setCurrentIndex(7);
    }
}

// The real box, as a user sees it: the reason is its second paragraph, not
// text behind "Show Details...".
TEST_F(DiskTest, AFailuresReasonStandsInTheBoxUnderTheSentence) {
    const MessageBoxHandler recorder = SetMessageBoxHandler({});
    QString text, informative, detailed;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        informative = box->informativeText();
        detailed = box->detailedText();
        box->accept();
    });
    ShowMessageBox(nullptr, {QStringLiteral("Failed to properly write disk image."), ProgramCaption(),
                             QMessageBox::Warning, QMessageBox::Ok, QStringLiteral("/tmp/x is a folder.")});
    SetMessageBoxHandler(recorder);
    EXPECT_EQ(text, "Failed to properly write disk image.");
    EXPECT_EQ(informative, "/tmp/x is a folder.");
    EXPECT_TRUE(detailed.isEmpty());
}

}  // namespace
}  // namespace tamrix::test
