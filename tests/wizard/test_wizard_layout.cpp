// SPDX-License-Identifier: GPL-3.0-or-later
// Every text of the window readable in full: no label, button or caption
// wider or taller than its control, no control outside its parent, no two
// controls on top of each other. Every page and sub-page is also saved as a
// picture for a person to look at, in <build>/screenshots/ or the folder
// TAMRIX_SCREENSHOT_DIR names. The window has a fixed geometry laid out for
// a 9-point font and grows with larger ones; every check runs at each size
// of a table, from smaller than the design to much larger.
#include "qt/wizard_fixture.h"

#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "drive_row.h"
#include "qt/qtformscale.h"
#include "startup/installation.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace tamrix::test {
namespace {

// Controls that are meant to lie over another one.
const std::set<std::pair<QString, QString>> kDesignedOverlaps{
    {"GroupBox4", "cbLocalConfig"}, {"gbDHCPInfo", "cbDHCPServer"}, {"GroupBox3", "PageIPAddr"}, {"Image2", "Label34"}};

std::string Name(const QWidget* widget) { return widget->objectName().toStdString(); }

bool IsControl(const QWidget* widget) {
    return !widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_");
}

// Checks the visible controls under `root` (one page).
void CheckReadable(QWidget* root, const std::string& where) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!IsControl(widget) || !widget->isVisibleTo(root)) continue;
        const std::string name = where + "/" + Name(widget);
        const QFontMetrics fm = widget->fontMetrics();
        if (const QWidget* parent = widget->parentWidget();
            parent && IsControl(parent) && parent != root->parentWidget()) {
            EXPECT_TRUE(parent->rect().contains(widget->geometry())) << name << " sticks out of " << Name(parent);
        }

        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
                // A line may break at a blank, and at a zero-width space (a path's row).
                static const QRegularExpression breaks(QStringLiteral("[ \u200B]"));
                for (const QString& word : label->text().split(breaks, Qt::SkipEmptyParts))
                    EXPECT_LE(fm.horizontalAdvance(word), room.width()) << name << ": " << word.toStdString();
            } else {
                EXPECT_LE(fm.horizontalAdvance(label->text()), room.width()) << name;
                EXPECT_LE(fm.height(), room.height()) << name;
            }
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            EXPECT_LE(check->sizeHint().width(), check->width()) << name;
            EXPECT_LE(fm.height(), check->height()) << name;
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            EXPECT_LE(radio->sizeHint().width(), radio->width()) << name;
            EXPECT_LE(fm.height(), radio->height()) << name;
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            EXPECT_LE(fm.horizontalAdvance(button->text()) + icon + 12, button->width()) << name;
            EXPECT_LE(fm.height() + 6, button->height()) << name;
        } else if (auto* group = qobject_cast<QGroupBox*>(widget); group && !group->title().isEmpty()) {
            EXPECT_LE(fm.horizontalAdvance(group->title()) + 16, group->width()) << name;
        } else if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)) {
            EXPECT_LE(fm.height() + 4, widget->height()) << name;
        }
    }

    // Siblings must not cover each other.
    for (QWidget* parent : root->findChildren<QWidget*>()) {
        QList<QWidget*> children;
        for (QObject* child : parent->children())
            if (auto* w = qobject_cast<QWidget*>(child); w && IsControl(w) && w->isVisibleTo(root)) children << w;
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                const QString a = children[i]->objectName(), b = children[j]->objectName();
                if (kDesignedOverlaps.count({a, b}) || kDesignedOverlaps.count({b, a})) continue;
                EXPECT_FALSE(children[i]->geometry().intersects(children[j]->geometry()))
                    << where << ": " << a.toStdString() << " and " << b.toStdString() << " overlap";
            }
    }
}

// The boxes that take an address show a whole one, the longest there is.
const char* const kAddressBoxes[] = {
    "edtLocalIP",         "edtLocalNetmask",      "edtSyslogServer",     "edtStaticIP",
    "edtNetMask",         "edtGateway",           "edtStaticPrimaryDNS", "edtStaticSecondaryDNS",
    "edtPPPoEPrimaryDNS", "edtPPPoESecondaryDNS", "edtPPPPrimaryDNS",    "edtPPPSecondaryDNS"};

void CheckAddressRoom(QWidget* page, const std::string& where) {
    for (const char* name : kAddressBoxes) {
        auto* box = page->findChild<QLineEdit*>(name);
        if (!box || !box->isVisibleTo(page)) continue;
        // The text's room as the box's style lays it out, less the box's own margin of 2 on each side.
        QStyleOptionFrame option;
        option.initFrom(box);
        option.rect = box->rect();
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
        const QMargins margins = box->textMargins();
        const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
        EXPECT_LE(box->fontMetrics().horizontalAdvance("255.255.255.255"), room) << where << "/" << name;
    }
}

// The application font in points for one test, and the toolkit's own after it.
class ScopedPointSize {
public:
    explicit ScopedPointSize(int points) : previous_(QApplication::font()) {
        if (points <= 0) return;
        QFont font = previous_;
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ~ScopedPointSize() { QApplication::setFont(previous_); }
    ScopedPointSize(const ScopedPointSize&) = delete;
    ScopedPointSize& operator=(const ScopedPointSize&) = delete;

private:
    QFont previous_;
};

// TAMRIX_LAYOUT_POINT_SIZE tries the window at another font size.
int PointSizeFromEnvironment() {
    const char* points = std::getenv("TAMRIX_LAYOUT_POINT_SIZE");
    return points ? std::atoi(points) : 0;
}

class LayoutTest : public WizardTest {
protected:
    explicit LayoutTest(int points = PointSizeFromEnvironment()) : points_(points) {}
    // The font is in place before the form is made, as a desktop's is at start-up.
    void SetUp() override {
        pointSize_ = std::make_unique<ScopedPointSize>(points_);
        WizardTest::SetUp();
    }
    void TearDown() override {
        WizardTest::TearDown();
        pointSize_.reset();
    }
    // Shows every page and sub-page in turn and hands it to `visit`.
    template <class Visit>
    void EveryPage(Visit visit) {
        auto* book = Find<QStackedWidget>("WizBook1");
        auto* inetTypes = Find<QStackedWidget>("PageIPAddr");
        const char* const radios[] = {"rbUseDHCP", "rbUseStaticIP", "rbUsePPPoEIP", "rbUsePPPDialup"};
        for (int page = 0; page < book->count(); ++page) {
            book->setCurrentIndex(page);
            const bool inetType = book->currentWidget()->objectName() == "InetType";
            for (int sub = 0; sub < (inetType ? 4 : 1); ++sub) {
                if (inetType) Find<QRadioButton>(radios[sub])->click();
                QCoreApplication::processEvents();
                QString name = QString("%1-%2").arg(page, 2, 10, QChar('0')).arg(book->currentWidget()->objectName());
                if (inetType) name += "-" + inetTypes->currentWidget()->objectName();
                visit(book->currentWidget(), name);
            }
            if (inetType) Find<QRadioButton>("rbUseDHCP")->click();
        }
    }
    // Shows the card chooser with each of its tabs in turn and hands it to `visit`.
    template <class Visit>
    void EveryChooserTab(Visit visit) {
        TfrmChooseCard chooser(*ModuleConf);
        chooser.show();
        auto* tabs = chooser.findChild<QTabWidget*>("pcCards");
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            visit(&chooser, tab);
        }
    }
    // Shows what the build and the calculations put on the pages at their widest.
    void ShowWidestFigures() {
        Find<QCheckBox>("cbLocalConfig")->click();
        Find<QLineEdit>("edtLocalIP")->setText("10.0.0.1");
        Find<QLineEdit>("edtLocalNetmask")->setText("255.0.0.0");
        Find<QCheckBox>("cbDHCPServer")->click();
        for (const char* name : {"gbBuildDisk", "lblVerifyDisk", "lblCreateDrvTar", "lblCreatePkg", "lblCreateConf"})
            Find<QWidget>(name)->show();
        Find<QLabel>("lblStep")->setText("Finished");
        Find<QLabel>("lblFloppySpace")->setText("Floppy space: about 2880 KB of 2880 KB used");
        // What stand-in installation data say on the first page and on the last.
        TInstallationKind standIns;
        standIns.StandInModules.resize(118);
        Find<QLabel>("lblInstallationKind")
            ->setText(QString::fromStdString("Installation data: " + InstallationKindText(standIns) + "."));
        Find<QLabel>("lblDiskKind")->setText(QString::fromStdString(DiskKindNote(standIns)));
        Find<QLabel>("lblDiskKind")->show();
        Find<QLabel>("Label33")->hide();
        // The drive A: row with a target longer than the row.
        ChooseLongestDriveTarget(Fields().DriveA());
        Fields().ShowDriveTarget();
    }

private:
    int points_;
    std::unique_ptr<ScopedPointSize> pointSize_;
};

class LayoutAtSize : public LayoutTest, public ::testing::WithParamInterface<int> {
protected:
    LayoutAtSize() : LayoutTest(GetParam()) {}
};

TEST_P(LayoutAtSize, EveryTextIsReadableInFull) {
    EveryPage([](QWidget* page, const QString& name) {
        CheckReadable(page, name.toStdString());
        CheckAddressRoom(page, name.toStdString());
    });
    CheckReadable(Find<QWidget>("Panel1"), "Panel1");
    CheckReadable(Find<QWidget>("Panel2"), "Panel2");
    ShowWidestFigures();
    EveryPage([](QWidget* page, const QString& name) { CheckReadable(page, "widest " + name.toStdString()); });
    Find<QLabel>("lblStep")->show();
    CheckReadable(Find<QWidget>("Panel1"), "Panel1");

    EveryChooserTab([](QWidget* chooser, int tab) { CheckReadable(chooser, "chooser-" + std::to_string(tab)); });
}

// The design size, one below it and two that many desktops and readers use.
INSTANTIATE_TEST_SUITE_P(Points, LayoutAtSize, ::testing::Values(8, 9, 11, 14),
                         [](const ::testing::TestParamInfo<int>& tested) {
                             return std::to_string(tested.param) + "pt";
                         });

// The grown window keeps the design's proportions and is never smaller than it.
TEST_P(LayoutAtSize, GrowsWithTheFontAndKeepsItsProportions) {
    const double factor = FormScaleFor(QApplication::font());
    EXPECT_GE(factor, 1.0);
    EXPECT_NEAR(form->width() / 490.0, factor, 0.01);
    EXPECT_NEAR(form->height() / 442.0, factor, 0.01);
    if (GetParam() > 9) {
        EXPECT_GT(form->width(), 490);
    }

    TfrmChooseCard chooser(*ModuleConf);
    EXPECT_NEAR(chooser.width() / 517.0, factor, 0.01);
    EXPECT_NEAR(chooser.height() / 378.0, factor, 0.01);
}

TEST_F(LayoutTest, PicturesAreShipped) {
    // The frame's pictures have the pixels Qt's own reader finds in their files.
    for (const auto& [name, file] :
         {std::pair{"Image1", ":/wizard/side.ppm"}, std::pair{"Image2", ":/wizard/banner.ppm"}}) {
        const QImage shown = Find<QLabel>(name)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage stored = QImage(QString::fromLatin1(file), "PPM").convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(stored.isNull()) << file;
        EXPECT_EQ(shown, stored) << name;
    }
    EXPECT_FALSE(Find<QPushButton>("btnCreateDisk1")->icon().isNull());
    // The window's icon, in the small size of a title bar and the large one of a task switcher.
    const QList<QSize> sizes = form->windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)));
    // Each picture is read when its size is first drawn.
    for (const int size : {16, 20, 256}) EXPECT_EQ(form->windowIcon().pixmap(size).size(), QSize(size, size)) << size;
}

// Pictures of every page for a person (scripts/screenshots.sh).
TEST_F(LayoutTest, Screenshots) {
    const char* folder = std::getenv("TAMRIX_SCREENSHOT_DIR");
    const QDir dir(folder ? QString::fromLocal8Bit(folder) : QString::fromStdString(BinaryDir() + "screenshots"));
    ASSERT_TRUE(dir.mkpath("."));
    auto save = [&](QWidget* widget, const QString& name) {
        EXPECT_TRUE(widget->grab().save(dir.filePath(name + ".png"))) << name.toStdString();
    };
    EveryPage([&](QWidget*, const QString& name) { save(form.get(), name); });
    ShowWidestFigures();
    Find<QStackedWidget>("WizBook1")->setCurrentWidget(Find<QWidget>("DHCPd"));
    save(form.get(), "05-DHCPd-widest");
    Find<QStackedWidget>("WizBook1")->setCurrentWidget(Find<QWidget>("CreateDisk"));
    save(form.get(), "07-CreateDisk-building");

    EveryChooserTab([&](QWidget* chooser, int tab) { save(chooser, QString("chooser-%1").arg(tab)); });

    WithDriveChooser([&](QWidget* drives) { save(drives, "drive-chooser"); });
}

}  // namespace
}  // namespace tamrix::test
