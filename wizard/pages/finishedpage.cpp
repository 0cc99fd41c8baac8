// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/finishedpage.h"

#include "pages/creatediskpage.h"
#include "pipeline/diskmade.h"
#include "qt/qttext.h"
#include "ui_finishedpage.h"

namespace {

const QString kNoDiskMade = QStringLiteral(
    "No disk was made: the last build did not finish, or it was skipped. Go back to the disk page and press "
    "\"Create Disk\" to make one.");

}  // namespace

TFinishedPage::TFinishedPage(QWidget* book, const TCreateDiskPage& disk)
    : TWizardPage(book), ui(std::make_unique<Ui::FinishedPage>()), FDisk(disk) {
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

void TFinishedPage::Shown() {
    const std::optional<TCreateDiskPage::TMadeDisk>& made = FDisk.MadeDisk();
    if (!made) {
        ui->lblDiskKind->setText(kNoDiskMade);
        ui->lblDiskKind->show();
        ui->Label33->hide();
        ui->lblDiskWhere->hide();
        return;
    }
    // What the data of that build make, as they were then.
    ShowDiskKindNote(made->KindNote);
    ui->lblDiskWhere->setText(tamrix::Text(tamrix::DiskMadeText(made->Disk, made->LocalIP, made->KindNote.empty())));
    ui->lblDiskWhere->show();
}

void TFinishedPage::btnFinishClick() { window()->close(); }
