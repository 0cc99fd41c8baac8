// SPDX-License-Identifier: GPL-3.0-or-later
// The last page: what kind of disk was made, the settings to save, and Finish.
#pragma once

#include "pages/wizardpage.h"

#include <memory>
#include <string>

namespace Ui {
class FinishedPage;
}

class TCreateDiskPage;

class TFinishedPage final : public TWizardPage {
    Q_OBJECT

public:
    // `disk`: the page whose last build this page tells of.
    TFinishedPage(QWidget* book, const TCreateDiskPage& disk);
    ~TFinishedPage() override;

    // What a disk from the installation data lacks; empty when it boots.
    void ShowDiskKindNote(const std::string& note);
    // Tells what the last build made: no disk after a failed, stopped or
    // skipped build; else where the disk went and what to do with it.
    void Shown() override;

signals:
    void SaveSettingsClicked();
    void LoadSettingsClicked();

private:
    void btnFinishClick();

    std::unique_ptr<Ui::FinishedPage> ui;
    const TCreateDiskPage& FDisk;
};
