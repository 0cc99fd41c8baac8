// SPDX-License-Identifier: GPL-3.0-or-later
// What the window tells of the disk: the Finished page after a build that
// made one (where it went, and what to do with it), after one that failed
// and after a skipped one (no disk was made); and a failure's reason in its
// message box itself, under the program's sentence.
#include "qt/build_fixture.h"

#include <QLabel>
#include <QTimer>

#include "floppy/floppyio.h"
#include "pipeline/diskmade.h"

namespace tamrix::test {
namespace {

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
