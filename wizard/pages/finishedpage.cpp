// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/finishedpage.h"

#include "qt/qttext.h"
#include "ui_finishedpage.h"

TFinishedPage::TFinishedPage(QWidget* book) : TWizardPage(book), ui(std::make_unique<Ui::FinishedPage>()) {
    ui->setupUi(this);
    OnClick(ui->btnFinish, [this] { btnFinishClick(); });
    OnClick(ui->btnSaveSettings, [this] { emit SaveSettingsClicked(); });
    OnClick(ui->btnLoadSettings, [this] { emit LoadSettingsClicked(); });
}

TFinishedPage::~TFinishedPage() = default;

void TFinishedPage::ShowDiskKindNote(const std::string& note) {
    // A disk that will not boot is no "ready-to-use" disk, and the page says so in place of that sentence.
    ui->lblDiskKind->setText(tamrix::Text(note));
    ui->lblDiskKind->setVisible(!note.empty());
    ui->Label33->setVisible(note.empty());
}

void TFinishedPage::btnFinishClick() { window()->close(); }
