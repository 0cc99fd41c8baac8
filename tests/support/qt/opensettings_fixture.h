// SPDX-License-Identifier: GPL-3.0-or-later
// The build's form tests that bring answers in from a file share this: the
// Open dialog answering with one file, Load Settings pressed on it, and the
// state of every page to see that nothing changed.
#pragma once

#include "qt/build_fixture.h"
#include "qt/qtfiledialog.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include <string>

namespace tamrix::test {

// Every box and check of the window.
inline QStringList PagesState(QWidget* window) {
    QStringList state;
    for (const QLineEdit* box : window->findChildren<QLineEdit*>()) state << box->objectName() + "=" + box->text();
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isCheckable()) state << button->objectName() + (button->isChecked() ? "+" : "-");
    return state;
}

class OpenSettingsTest : public BuildTest {
protected:
    void SetUp() override {
        BuildTest::SetUp();
        previousOpen = SetOpenFileHandler([this](const FileRequest&) { return QString::fromStdString(openPath); });
    }
    void TearDown() override {
        SetOpenFileHandler(previousOpen);
        BuildTest::TearDown();
    }
    // Loads the text as a settings file through Load Settings.
    void Load(const std::string& text) {
        openPath = temp + "router.ini";
        WriteTextFile(openPath, text);
        boxes.boxes.clear();
        Button("btnMainLoadSettings")->click();
    }

    std::string openPath;
    FileHandler previousOpen;
};

}  // namespace tamrix::test
