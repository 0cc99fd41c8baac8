// SPDX-License-Identifier: GPL-3.0-or-later
// The disk build on the fake platform: every stage's outcome with its
// message, status labels and buttons, the temporary files, and FNeedPPP
// across builds.
#include "floppy/floppyio.h"
#include "qt/build_fixture.h"

#include <cctype>
#include <functional>
#include <sstream>

namespace tamrix::test {
namespace {

namespace fs = std::filesystem;

// A full run without PPP, checked in the window, on the fake drive A: and in the temporary folder.
// The floppy's files are compared with their temporary originals, which must therefore outlive the
// build.
TEST_F(BuildTest, EthernetBuildWritesTheImageArchiveAndConfiguration) {
    Answer(Connection::Dhcp);
    CreateDisk();

    EXPECT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    EXPECT_EQ(Status(), (Labels{"Complete.", "Complete.", "Complete."}));
    EXPECT_TRUE(ButtonsEnabled());
    EXPECT_FALSE(Find<QGroupBox>("gbBuildDisk")->isHidden());
    EXPECT_EQ(Find<QProgressBar>("DiskProgress1")->value(), 100);
    // The read-back's figures, in the words of the command's progress line.
    const QString figures = Find<QLabel>("lblDiskProgress")->text();
    EXPECT_TRUE(figures.startsWith("100 %")) << figures.toStdString();

    // The base image with the files in it, as the build composed it.
    const std::string disk(platform.Disk().begin(), platform.Disk().end());
    EXPECT_EQ(disk, ReadAll(temp + "disk.img"));
    EXPECT_EQ(disk.size(), image.size());
    // Only the first 512 bytes must equal the base image; later sectors may differ, because the
    // files have been put in there.
    EXPECT_EQ(disk.substr(0, 512), image.substr(0, 512));
    const auto& floppy = platform.FloppyFiles();
    EXPECT_EQ(floppy.count("a:\\modules.tgz"), 1u);
    EXPECT_EQ(floppy.count("a:\\packages"), 0u);
    ASSERT_EQ(floppy.count("a:\\config\\tamrix.cfg"), 1u);
    EXPECT_EQ(floppy.at("a:\\config\\tamrix.cfg"), ReadAll(temp + "tamrix.cfg"));
    EXPECT_EQ(floppy.at("a:\\modules.tgz"), ReadAll(temp + "modules.tgz"));
    // 1f 8b opens every gzip stream, so this tells a compressed archive from a plain tar under the
    // same name.
    EXPECT_EQ(floppy.at("a:\\modules.tgz").substr(0, 2), "\x1f\x8b");

    EXPECT_EQ(ReadAll(temp + "modules"), "af_packet\ne100\n3c59x\n");
    const std::string manifest = ReadAll(temp + "TamrixModules.inf");
    EXPECT_NE(manifest.find("[NetCard1]\ndestination=lib/modules/\nfilename=e100.o\n"), std::string::npos);
    EXPECT_NE(manifest.find("[moduleconf]\ndestination=etc/\nfilename=modules\nsource=" + tempDir + "\n"),
              std::string::npos);
    EXPECT_EQ(manifest.find('\r'), std::string::npos);
    EXPECT_FALSE(fs::exists(temp + "modules.tar"));
    EXPECT_FALSE(Created("packages"));

    auto fields = Fields();
    EXPECT_TRUE(fields.ImageWritten() && fields.ModuleListWritten() && fields.ManifestWritten() &&
                fields.ArchiveWritten() && fields.ConfigWritten());
    EXPECT_FALSE(fields.NeedPPP());
    // The pauses pace the display: 250 ms, a second per status label, 500 ms at the end.
    EXPECT_EQ(platform.CallsOf({"Sleep"}),
              (std::vector<std::string>{"Sleep 250", "Sleep 1000", "Sleep 1000", "Sleep 1000", "Sleep 500"}));
}

// PPPoE needs the list on the floppy even with nothing in it, so the test tells an empty file
// (count 1, content "") from a missing one (count 0).
TEST_F(BuildTest, PPPoEBuildWritesAndCopiesAnEmptyPackageList) {
    Answer(Connection::PPPoE);
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    ASSERT_EQ(platform.FloppyFiles().count("a:\\packages"), 1u);
    EXPECT_EQ(platform.FloppyFiles().at("a:\\packages"), "");
    EXPECT_TRUE(Fields().NeedPPP());
    EXPECT_EQ(ReadAll(temp + "modules"), "af_packet\nslhc\nppp_generic\nppp_synctty\nppp_async\ne100\n3c59x\n");
}

// Two cards with the same driver share one module line, whose io option holds both addresses. In
// the first build "300" becomes 0x300 and the empty second box 0x0, which gives io=0x300,0x0; the
// 0x0 is also written back into the box.
TEST_F(BuildTest, OneDriverOnBothCardsFillsTheEmptyBoxAndKeepsItForTheNextBuild) {
    Box("edtCardAddr1")->setText("300");
    Answer(Connection::Static, "ne2k-pci", "ne2k-pci");
    CreateDisk();
    EXPECT_EQ(ReadAll(temp + "modules"), "af_packet\n8390\nne2k-pci io=0x300,0x0\n");
    EXPECT_EQ(Box("edtCardAddr2")->text(), "0x0");
    EXPECT_EQ(Box("edtCardIRQ1")->text(), "");
    const std::string manifest = ReadAll(temp + "TamrixModules.inf");
    EXPECT_NE(manifest.find("[NetCard1Dep]\ndestination=lib/modules/\nfilename=8390.o\n"), std::string::npos);
    // The closing bracket is left out of the search, so it rules out [NetCard2Dep] as well as
    // [NetCard2].
    EXPECT_EQ(manifest.find("[NetCard2"), std::string::npos);

    // Now both addresses come out as 0x0: the first because its box is empty again, the second
    // because the last build left 0x0 there.
    Box("edtCardAddr1")->clear();
    CreateDisk();
    EXPECT_EQ(ReadAll(temp + "modules"), "af_packet\n8390\nne2k-pci io=0x0,0x0\n");
}

// Values of Status(), where "hidden" stands for a label that is not shown. kNone belongs to runs
// that stop at the image, kArchiveStage to those that stop before the first label is complete,
// kCopyStage to a later copy that fails.
const Labels kNone{"hidden", "hidden", "hidden"};
const Labels kArchiveStage{"Working...", "hidden", "hidden"};
const Labels kCopyStage{"Complete.", "Complete.", "Error."};

// A stage that fails: the warning, the labels and the last temporary file
// the run wrote (none when the image stage failed).
struct StageFailure {
    const char* name;
    Connection connection;
    std::function<void(BuildTest&)> arrange;
    QString message;
    Labels labels;
    // The name in the last CreateNew call, which counts even when the call was refused: "archive
    // cannot be created" expects modules.tar. Null asks that there was no such call.
    const char* lastCreated;
    bool beforeDriveA = false;  // refused before drive A: is touched: the earlier disk stays
};

// Test names take only letters, digits and underscores, so "refused lock" becomes refused_lock.
// Names that differ only in other characters would collide. The cast is needed because isalnum is
// undefined for a negative char.
std::string CaseName(const char* name) {
    std::string id;
    for (const char* c = name; *c; ++c) id += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return id;
}

// BuildTest is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class StageFailureTest : public BuildTest, public ::testing::WithParamInterface<StageFailure> {};

TEST_P(StageFailureTest, EndsTheRunWithItsWarning) {
    const StageFailure& c = GetParam();
    Answer(c.connection);
    Fields().ImageWritten() = true;  // as an earlier build left it
    // The fault is set up after the pages are answered, so that a box it changes, such as the LAN
    // address, goes into the build with the faulty value.
    c.arrange(*this);
    CreateDisk();

    EXPECT_EQ(OnlyBox(QMessageBox::Warning), c.message);
    EXPECT_EQ(Status(), c.labels);
    EXPECT_TRUE(ButtonsEnabled());
    // The flag stays true unless the image stage got as far as the drive and failed there.
    // "refused lock" has kNone and beforeDriveA false, so false is expected; "missing image" also
    // has kNone, but beforeDriveA is true, so the flag must survive.
    EXPECT_EQ(Fields().ImageWritten(), c.labels != kNone || c.beforeDriveA);
    const auto created = platform.CallsOf({"CreateNew"});
    if (c.lastCreated == nullptr) {
        EXPECT_TRUE(created.empty());
    } else {
        ASSERT_FALSE(created.empty());
        EXPECT_EQ(created.back(), "CreateNew " + tempDir + c.lastCreated);
    }
    if (c.message == kArchiveFailed) {
        EXPECT_FALSE(OnDisk("a:\\modules.tgz"));
    }
    // The files are all made in TEMP before the floppy is touched.
    if (c.message == kTempFilesFailed || c.message == kArchiveFailed || c.beforeDriveA) {
        EXPECT_TRUE(platform.Disk().empty());
        EXPECT_TRUE(platform.FloppyFiles().empty());
    }
    // A cut-off archive would read as a valid, shorter one.
    EXPECT_FALSE(fs::exists(temp + "modules.tar"));
}

// The last created file shows how far a run got. The order is modules, TamrixModules.inf,
// modules.tar, tamrix.cfg, packages for a PPP connection, then disk.img. The manifest is tried
// even when the module list fails, so "module list" refuses modules and still expects
// TamrixModules.inf. A fault that strikes before its file is created leaves the previous name:
// "missing base manifest" ends at modules. For the compressor, a directory with an entry in it
// takes the place of modules.tgz, so no file can be written under that name.
INSTANTIATE_TEST_SUITE_P(
    Stages, StageFailureTest,
    ::testing::Values(
        StageFailure{"refused lock", Connection::Dhcp,
                     [](BuildTest& test) { test.Fake().RefuseLock(win::ERROR_ACCESS_DENIED); }, kImageFailed, kNone,
                     "disk.img"},
        StageFailure{"missing image", Connection::Dhcp,
                     [](BuildTest& test) { fs::remove(test.app + "images/tamrix.img"); }, kImageFailed, kNone,
                     "tamrix.cfg", true},
        StageFailure{
            "module list", Connection::Dhcp,
            [](BuildTest& test) { test.Fake().FailCreateNew(test.tempDir + "modules", win::ERROR_ACCESS_DENIED); },
            kTempFilesFailed, kArchiveStage, "TamrixModules.inf"},
        StageFailure{"full disk under the manifest", Connection::Dhcp,
                     [](BuildTest& test) { test.Fake().CutFileWrites(test.tempDir + "TamrixModules.inf", 40); },
                     kTempFilesFailed, kArchiveStage, "TamrixModules.inf"},
        StageFailure{"missing module file", Connection::Dhcp,
                     [](BuildTest& test) { fs::remove(test.app + "files/modules/3c59x.o"); }, kArchiveFailed,
                     kArchiveStage, "modules.tar"},
        StageFailure{"compressor cannot write", Connection::Dhcp,
                     [](BuildTest& test) { fs::create_directories(test.temp + "modules.tgz/x"); }, kArchiveFailed,
                     kArchiveStage, "modules.tar"},
        StageFailure{"archive copy", Connection::Dhcp,
                     [](BuildTest& test) { test.Fake().LoseDiskAt("a:\\modules.tgz", win::ERROR_MEDIA_CHANGED); },
                     kArchiveCopyFailed, kArchiveStage, "disk.img"},
        StageFailure{
            "configuration copy", Connection::Dialup,
            [](BuildTest& test) { test.Fake().LoseDiskAt("a:\\config\\tamrix.cfg", win::ERROR_MEDIA_CHANGED); },
            kConfigCopyFailed, kCopyStage, "disk.img"},
        StageFailure{"package list copy", Connection::PPPoE,
                     [](BuildTest& test) { test.Fake().LoseDiskAt("a:\\packages", win::ERROR_MEDIA_CHANGED); },
                     kPackagesCopyFailed, kCopyStage, "disk.img"},
        // What a stage raises ends in that stage's warning, never in the error box.
        StageFailure{"missing required modules", Connection::Dhcp,
                     [](BuildTest& test) { fs::remove(test.app + "data/reqmods.txt"); }, kTempFilesFailed,
                     kArchiveStage, "TamrixModules.inf"},
        StageFailure{"missing base manifest", Connection::Dhcp,
                     [](BuildTest& test) { fs::remove(test.app + "data/modules.inf"); }, kTempFilesFailed,
                     kArchiveStage, "modules"},
        StageFailure{
            "archive cannot be created", Connection::Dhcp,
            [](BuildTest& test) { test.Fake().FailCreateNew(test.tempDir + "modules.tar", win::ERROR_ACCESS_DENIED); },
            kArchiveFailed, kArchiveStage, "modules.tar"},
        StageFailure{"configuration cut short", Connection::Dhcp,
                     [](BuildTest& test) { test.Fake().CutFileWrites(test.tempDir + "tamrix.cfg", 10); },
                     kTempFilesFailed, kArchiveStage, "tamrix.cfg"},
        StageFailure{"bad LAN address on a modem disk", Connection::Dialup,
                     [](BuildTest& test) { test.Box("edtLocalIP")->setText("192.168.0"); }, kTempFilesFailed,
                     kArchiveStage, "modules.tar"},
        StageFailure{
            "package list cannot be created", Connection::PPPoE,
            [](BuildTest& test) { test.Fake().FailCreateNew(test.tempDir + "packages", win::ERROR_ACCESS_DENIED); },
            kTempFilesFailed, (Labels{"Complete.", "Working...", "hidden"}), "packages"}),
    [](const ::testing::TestParamInfo<StageFailure>& tested) { return CaseName(tested.param.name); });

// The box keeps its sentence; why it came to this stands in its details:
// the platform's reason where it has one, else what the log says.
TEST_F(BuildTest, AFailureShowsItsReasonInTheBoxDetails) {
    // The second case sets no reason and so expects the log's words, where 32 is the value of
    // ERROR_SHARING_VIOLATION.
    const struct {
        std::function<void(FakePlatform&)> arrange;
        QString message;
        QString details;
    } cases[] = {
        {[](FakePlatform& fake) {
             fake.RefuseLock(win::ERROR_SHARING_VIOLATION);
             fake.SetFailureReason("/srv/floppy.img is in use by another program: qemu (process 7).");
         },
         kImageFailed, "/srv/floppy.img is in use by another program: qemu (process 7)."},
        {[](FakePlatform& fake) { fake.RefuseLock(win::ERROR_SHARING_VIOLATION); }, kImageFailed,
         "Failed to lock destination drive (32)"},
        {[](FakePlatform& fake) {
             fake.LoseDiskAt("a:\\config\\tamrix.cfg", win::ERROR_MEDIA_CHANGED);
             fake.SetFailureReason("The disk in /dev/fd0 was changed during the build.");
         },
         kConfigCopyFailed, "The disk in /dev/fd0 was changed during the build."},
    };
    Answer(Connection::Dhcp);
    for (const auto& c : cases) {
        FakePlatform& fake = Fake();
        // The cases share one fake platform, so each first takes back the fault and the reason of
        // the one before; otherwise the second would show the first one's qemu text.
        fake.AcceptDrive();
        fake.SetFailureReason("");
        c.arrange(fake);
        CreateDisk();
        EXPECT_EQ(OnlyBox(QMessageBox::Warning), c.message);
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].Details, c.details);
    }
    Fake().AcceptDrive();
    Fake().SetFailureReason("");
}

// The bar follows a fast disk at screen pace, skipping steps, yet a write
// that stops midway shows how far it got.
TEST_F(BuildTest, AWriteThatStopsMidwayShowsHowFarItGot) {
    // The expected 50 rests on this size: ten of the twenty chunks are written before the fault,
    // and 10 / 20 is 50 %.
    ASSERT_EQ(image.size(), 20 * kNTChunkSize);
    Fake().CutDeviceWrite(10, 0, win::ERROR_WRITE_FAULT);
    Answer(Connection::Dhcp);
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Warning), kImageFailed);
    EXPECT_EQ(Find<QProgressBar>("DiskProgress1")->value(), 50);
    const QString figures = Find<QLabel>("lblDiskProgress")->text();
    EXPECT_TRUE(figures.startsWith("50 %")) << figures.toStdString();
}

// A close asked for during the run is answered at once, and the window
// stays with its files and its Finished page, where the settings can still
// be saved; nothing closes it behind the user's back afterwards.
TEST_F(BuildTest, ACloseDuringTheRunIsAnsweredAtOnceAndTheWindowStays) {
    Answer(Connection::PPPoE);
    bool disabledDuringRun = false;
    bool closeRefused = false;
    std::vector<QString> shown;
    // The success box comes up while the run still counts as going, so its handler is the place to
    // ask for a close. That close shows a box of its own, which enters this handler again before
    // the first call has returned.
    MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& request) {
        shown.push_back(request.Text);
        // Only the first box runs the checks. Without this, the box that close() brings up would
        // ask for another close, and so on without end.
        if (shown.size() == 1) {
            disabledDuringRun = !Button("btnCreateDisk1")->isEnabled() && !Button("btnBuildDiskNext")->isEnabled() &&
                                !Button("btnBuildDiskBack")->isEnabled() && !Button("btnChangeDrive")->isEnabled();
            // close() stands first in the chain, so the window and the packages file are looked at
            // after the refusal.
            closeRefused = !form->close() && form->isVisible() && fs::exists(temp + "packages");
        }
        return static_cast<int>(QMessageBox::Ok);
    });
    Button("btnCreateDisk1")->click();
    // The handler refers to locals of this test, so it is taken out before a failed assertion can
    // end the test early.
    SetMessageBoxHandler(previous);

    EXPECT_TRUE(disabledDuringRun);
    EXPECT_TRUE(closeRefused);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], kSucceeded);
    EXPECT_EQ(shown[1],
              "The disk is still being built. Please wait until the build has finished; the window can "
              "be closed then.");
    EXPECT_TRUE(ButtonsEnabled());
    // A close put off until after the run could arrive with the pending events, so these are
    // handled before the window is checked again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    for (const char* name : {"modules", "TamrixModules.inf", "modules.tgz", "tamrix.cfg", "packages"})
        EXPECT_TRUE(fs::exists(temp + name)) << name;
    Button("btnBuildDiskNext")->click();
    EXPECT_TRUE(Button("btnSaveSettings")->isEnabled());
    // Once the run is over the window closes as always, and clears up.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(fs::exists(temp));
}

// A PPP build followed by an Ethernet build in the same window: the flag, the temporary list, the
// copy on the floppy and the connection settings of the first must not carry over.
TEST_F(BuildTest, PackageListFollowsTheConnectionOfEachBuild) {
    Answer(Connection::Dialup);
    CreateDisk();
    EXPECT_TRUE(Fields().NeedPPP());
    EXPECT_TRUE(OnDisk("a:\\packages"));
    EXPECT_NE(ReadAll(temp + "tamrix.cfg").find("INETTYPE=PPP\n"), std::string::npos);
    // The modem disk leaves card 2 out entirely.
    EXPECT_EQ(ReadAll(temp + "modules").substr(ReadAll(temp + "modules").rfind("zlib_inflate\n")),
              "zlib_inflate\ne100\n");

    // Going back is enough to remove the list and clear the flag, before another connection is
    // chosen.
    Button("btnBuildDiskBack")->click();
    EXPECT_FALSE(fs::exists(temp + "packages"));
    EXPECT_FALSE(Fields().NeedPPP());
    Answer(Connection::Dhcp);
    CreateDisk();
    EXPECT_EQ(OnlyBox(QMessageBox::Information), kSucceeded);
    EXPECT_FALSE(Fields().NeedPPP());
    EXPECT_FALSE(Created("packages"));
    EXPECT_FALSE(OnDisk("a:\\packages"));
    const std::string config = ReadAll(temp + "tamrix.cfg");
    // The search is for PPP anywhere, which catches leftover keys as well as INETTYPE=PPP.
    EXPECT_EQ(config.find("PPP"), std::string::npos);
    EXPECT_NE(config.find("INETTYPE=ETHERNET_DHCP\n"), std::string::npos);
}

// The first run ends with its labels complete and the second is refused at the lock, so an outcome
// still showing afterwards would be left over from the first.
TEST_F(BuildTest, ARunAfterASuccessStartsItsLabelsAfresh) {
    Answer(Connection::Dhcp);
    CreateDisk();
    ASSERT_EQ(Status(), (Labels{"Complete.", "Complete.", "Complete."}));
    platform.RefuseLock(win::ERROR_ACCESS_DENIED);
    CreateDisk();
    EXPECT_EQ(Status(), (Labels{"hidden", "hidden", "hidden"}));
    // Status() gives "hidden" here and not the text beneath, so the text is read directly to show
    // that the old "Complete." is gone.
    EXPECT_EQ(Find<QLabel>("lblCreateConf")->text(), "Working...");
    EXPECT_EQ(Find<QProgressBar>("DiskProgress1")->value(), 0);
    EXPECT_FALSE(Fields().ImageWritten());
}

}  // namespace
}  // namespace tamrix::test
