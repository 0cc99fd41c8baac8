// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the main form share: one application per test program,
// an installation folder with a small catalogue of our own, a scratch TEMP,
// a recorder that reads and answers every message box, and read access to
// the form's fields.
#pragma once

#include "choosecard/choosecard.h"
#include "fake_platform.h"
#include "files.h"
#include "mainform/tamrixmgr1.h"
#include "pages/creatediskpage.h"
#include "pages/dhcpdpage.h"
#include "pages/netcardspage.h"
#include "paths.h"
#include "qt/qt_environment.h"
#include "qt/qtapplication.h"
#include "qt/qtmessagebox.h"
#include "startup/folderfiles.h"
#include "startup/runfolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Readable failure messages for texts of the forms.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// One temporary file in a run folder's record, read and set as a flag.
class TTempFileFlag {
public:
    TTempFileFlag(tamrix::TTempFiles& made, const char* name) : made_(made), name_(name) {}
    operator bool() const { return made_.Holds(name_); }
    TTempFileFlag& operator=(bool made) {
        if (made)
            made_.Made(name_);
        else
            made_.Deleted(name_);
        return *this;
    }
    TTempFileFlag& operator=(const TTempFileFlag& other) { return *this = static_cast<bool>(other); }

private:
    tamrix::TTempFiles& made_;
    const char* name_;
};

// The fields of the form and of its pages, for the tests only.
class TfrmTamrixWizardTestAccess {
public:
    explicit TfrmTamrixWizardTestAccess(TfrmTamrixWizard& form) : f(form) {}
    bool& ImageWritten() { return f.FCreateDisk->FImageWritten; }
    // The flags of the build's temporary files: a view of the run folder's record.
    TTempFileFlag ManifestWritten() { return Flag(tamrix::kManifestFile); }
    TTempFileFlag ModuleListWritten() { return Flag(tamrix::kModuleListFile); }
    TTempFileFlag ArchiveWritten() { return Flag(tamrix::kArchiveFile); }
    TTempFileFlag ConfigWritten() { return Flag(tamrix::kConfigFile); }
    TTempFileFlag NeedPPP() { return Flag(tamrix::kPackagesFile); }
    const std::string& AppDir() const { return f.FAppDir; }
    const std::string& TempDir() const { return f.FTempDir; }
    std::int32_t Card1Index() const { return f.FNetCards->FCard1Index; }
    std::int32_t Card2Index() const { return f.FNetCards->FCard2Index; }
    std::int32_t DhcpPoolSize() const { return Dhcp().FDhcpPoolSize; }
    const std::string& DhcpStartIP() const { return Dhcp().FDhcpStartIP; }
    const std::string& DhcpEndIP() const { return Dhcp().FDhcpEndIP; }
    void ShowDriveTarget() { f.FCreateDisk->ShowDriveTarget(); }
    tamrix::TWrittenDisk WrittenDisk() const { return f.FCreateDisk->WrittenDisk(); }
    std::string& DriveA() { return f.FCreateDisk->FDriveA; }

private:
    TTempFileFlag Flag(const char* name) { return TTempFileFlag(f.FRunFolder->TempFiles(), name); }
    const TDHCPdPage& Dhcp() const { return *f.findChild<TDHCPdPage*>(); }

    TfrmTamrixWizard& f;
};

namespace tamrix::test {

// Every box the program shows, answered from a queue (OK, or No for a question, when empty).
class MessageRecorder {
public:
    MessageRecorder() {
        previous_ = SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            if (!answers.empty()) {
                const int answer = answers.front();
                answers.pop_front();
                return answer;
            }
            return static_cast<int>(request.Buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::No);
        });
    }
    ~MessageRecorder() { SetMessageBoxHandler(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<MessageBoxRequest> boxes;
    std::deque<int> answers;

private:
    MessageBoxHandler previous_;
};

inline void WriteTextFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// The Next button of every page but the last, in page order.
inline const char* const kNextButtons[] = {"btnMainNext",     "btnLocalConfigNext", "btnStep2Next", "btnLoggingNext",
                                           "btnInetTypeNext", "btnStep5Next",       "btnStep6Next", "btnBuildDiskNext"};

// Catalogue indexes: ne2k-pci 0, 3c59x 1, e100 2, 8390 3.
inline const char kTestNetmods[] =
    "name,description,params,depends\n"
    "ne2k-pci,\"NE2000 PCI cards\",N,\"8390\"\n"
    "3c59x,\"3Com Vortex and Boomerang\",N,\"\"\n"
    "e100,\"Intel EtherExpress Pro 100\",N,\"\"\n"
    "8390,\"8390 core\",N,\"\"\n";
inline const char kTestNetcards[] =
    "[ne2k-pci]\n"
    "RealTek RTL-8029\n"
    "[e100]\n"
    "Intel PRO/100\n";

// An installation folder with the two catalogue files (either may be left
// out) and a TEMP folder, both fresh for the test.
struct TestInstallation {
    explicit TestInstallation(const std::string& name, bool withNetmods = true, bool withNetcards = true,
                              const std::string& netmods = kTestNetmods) {
        appDir = MakeScratchDir(name + "_app");
        tempDir = MakeScratchDir(name + "_temp");
        std::filesystem::create_directories(appDir + "data");
        if (withNetmods) WriteTextFile(appDir + "data/netmods.txt", netmods);
        if (withNetcards) WriteTextFile(appDir + "data/netcards.txt", kTestNetcards);
    }
    std::string appDir;   // native, ending in "/"
    std::string tempDir;  // native, ending in "/"
};

// The platform the form runs on: the fake, with the test's installation as
// the program's folder and its TEMP without a trailing separator.
inline void UseInstallation(FakePlatform& platform, const TestInstallation& installation) {
    platform.SetExecutablePath(test::ProgramPath(installation.appDir + "tamrix"));
    std::string temp = test::ProgramPath(installation.tempDir);
    temp.pop_back();
    platform.SetTempFolder(temp);
}

// Moves the keyboard focus as the Tab key would, so that the boxes' enter
// and exit handlers run.
inline void FocusBox(QWidget* widget) {
    widget->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

// Shows the form, active so that focus moves, and lets it paint as a user's
// first look does: it then builds its later pages by itself.
inline void ShowForm(TfrmTamrixWizard& form) {
    form.show();
    QApplication::setActiveWindow(&form);
    const QDeadlineTimer deadline(10000);
    while (!form.findChild<QWidget*>(QStringLiteral("LocalConfig")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_NE(form.findChild<QWidget*>(QStringLiteral("LocalConfig")), nullptr)
        << "the later pages were not built after the first paint";
}

// A form on its own installation, shown and active so that focus moves.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        installation_ = std::make_unique<TestInstallation>(
            ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + std::string("_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        UseInstallation(platform, *installation_);
        form = std::make_unique<TfrmTamrixWizard>();
        ASSERT_FALSE(form->StartupFailed());
        ShowForm(*form);
        boxes.boxes.clear();
    }
    void TearDown() override { form.reset(); }

    template <class T>
    T* Find(const char* name) {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    TfrmTamrixWizardTestAccess Fields() { return TfrmTamrixWizardTestAccess(*form); }

    FakePlatform platform;
    ScopedPlatform scope{platform};
    MessageRecorder boxes;
    std::unique_ptr<TestInstallation> installation_;
    std::unique_ptr<TfrmTamrixWizard> form;
};

}  // namespace tamrix::test
