// SPDX-License-Identifier: GPL-3.0-or-later
// The real form on the installed platform, walked through its pages as a
// user walks them, for the tests that build whole disks with it.
#pragma once

#include <crypt.h>
#include <stdlib.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "installed_platform.h"
#include "paths.h"
#include "qt/wizard_fixture.h"

namespace tamrix::test {

// The administration hash the disk carries for a password: the part of
// crypt(3)'s MD5 result after its empty salt.
inline std::string CryptHash(const std::string& password) {
    const std::string full = crypt(password.c_str(), "$1$$");
    return full.substr(full.size() - 22);
}

// A scratch folder named after the running test, and TEMP inside it, where
// the build leaves its files.
class ScratchTest : public ::testing::Test {
protected:
    void UseScratch(const std::string& prefix) {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        scratch = MakeScratchDir(prefix + name);
        temp = scratch + "temp/";
        std::filesystem::create_directories(temp);
        ::setenv("TEMP", (scratch + "temp").c_str(), 1);
    }

    // The run's own folder that a program made inside TEMP (native, ending
    // in "/"); TEMP itself while there is none.
    std::string RunFolder() const {
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            if (entry.path().filename().string().rfind("tamrix-", 0) == 0) return entry.path().string() + "/";
        return temp;
    }
    std::string scratch, temp;
};

// The form shown and active, with drive A: on a floppy image file.
class WizardWindow {
protected:
    explicit WizardWindow(const std::string& program = AppDir() + "tamrix") : platform{ProgramPath(program)} {}

    void OpenForm(const std::string& floppyImage) {
        floppy = floppyImage;
        ::setenv("TAMRIX_DRIVE_A", floppy.c_str(), 1);
        form = std::make_unique<TfrmTamrixWizard>();
        ASSERT_FALSE(form->StartupFailed());
        ShowForm(*form);
    }
    void CloseForm() {
        form.reset();
        ::unsetenv("TAMRIX_DRIVE_A");
    }

    template <class T>
    T* Find(const char* name) {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Type(const char* name, const QString& text) {
        QLineEdit* box = Find<QLineEdit>(name);
        FocusBox(box);
        box->setText(text);
    }
    int Page() { return Find<QStackedWidget>("WizBook1")->currentIndex(); }
    void Next(const char* button, int expectedPage) {
        Find<QPushButton>(button)->click();
        ASSERT_EQ(Page(), expectedPage) << button;
    }

    std::string floppy;
    InstalledPlatform platform;
    ScopedPlatform scope{platform};
    MessageRecorder boxes;
    std::unique_ptr<TfrmTamrixWizard> form;
};

}  // namespace tamrix::test
