// SPDX-License-Identifier: GPL-3.0-or-later
// The last page: what kind of disk was made, the settings to save, and Finish.
#pragma once

#include "pages/wizardpage.h"

#include <memory>
#include <string>

namespace Ui {
class FinishedPage;
}

class TFinishedPage final : public TWizardPage {
    Q_OBJECT

public:
    TFinishedPage(QWidget* book);
    ~TFinishedPage() override;

    // What a disk from the installation data lacks; empty when it boots.
    void ShowDiskKindNote(const std::string& note);

signals:
    void SaveSettingsClicked();
    void LoadSettingsClicked();

private:
    void btnFinishClick();

    std::unique_ptr<Ui::FinishedPage> ui;
};
