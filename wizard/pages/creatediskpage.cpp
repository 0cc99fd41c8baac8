// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/creatediskpage.h"

#include "pipeline/buildpipeline.h"
#include "pipeline/buildtexts.h"
#include "pipeline/foreignfiles.h"
#include "pipeline/progresstext.h"
#include "platform/platform.h"
#include "qt/qtframepace.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "startup/installation.h"
#include "ui_creatediskpage.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using tamrix::TBuildStage;

const QString kWorking = QStringLiteral("Working...");
const QString kComplete = QStringLiteral("Complete.");
const QString kError = QStringLiteral("Error.");

// Lets the window answer input and repaint what changed.
void Pump() { QCoreApplication::processEvents(); }

// The page's side of a run: rows, bar, pauses, messages and the image on the floppy.
class TBuildView final : public tamrix::TBuildObserver {
public:
    TBuildView(TWizardPage& page, Ui::CreateDiskPage& form, bool& imageWritten, const bool& stopAsked,
               std::optional<TCreateDiskPage::TMadeDisk>& madeDisk, tamrix::TWrittenDisk disk,
               const tamrix::TBuildInput& input)
        : FPage(page),
          ui(form),
          FImageWritten(imageWritten),
          FStopAsked(stopAsked),
          FMadeDisk(madeDisk),
          FDisk(std::move(disk)),
          FInput(input) {
        FMadeDisk.reset();
        const std::optional<tamrix::FileInfo> image =
            tamrix::CurrentPlatform().FileLookup(input.AppDir + tamrix::kBaseImageFile);
        FImageBytes = image ? image->Length : 0;
    }

    // The rows follow the floppy: a row shows when its work reaches drive
    // A:, and turns "Complete." when the next one shows.
    void StageStarted(TBuildStage stage) override {
        if (stage == TBuildStage::Image || stage == TBuildStage::VerifyImage) {
            FMeter.Start(FImageBytes);
            FPercent.reset();
            ui.lblDiskProgress->setText(tamrix::Text(tamrix::TransferText(0, FImageBytes, 0)));
        }
        switch (stage) {
            // The bar runs again while the disk is read back.
            case TBuildStage::VerifyImage:
                ShowBar(0);
                ui.lblVerifyDisk->show();
                break;
            case TBuildStage::CopyArchive: ui.lblCreateDrvTar->show(); break;
            case TBuildStage::CopyConfig:
                ui.lblCreatePkg->setText(kComplete);
                ui.lblCreateConf->show();
                break;
            case TBuildStage::Finished: ui.lblCreateConf->setText(kComplete); break;
            default: break;
        }
    }

    void StageEnded(TBuildStage stage, bool succeeded) override {
        // A run that stops midway shows how far it got; a disk that does not
        // read back as written holds no usable image.
        if (stage == TBuildStage::Image || stage == TBuildStage::VerifyImage) {
            ShowProgress();
            FImageWritten = succeeded;
        }
        switch (stage) {
            // A file that could not be made for the floppy shows on the row that carries it.
            case TBuildStage::ModuleList:
            case TBuildStage::Manifest:
            case TBuildStage::Archive:
            case TBuildStage::Compress:
            case TBuildStage::Config:
                if (!succeeded) ui.lblCreateDrvTar->show();
                break;
            case TBuildStage::Packages:
                if (!succeeded) ShowPackagesRow();
                break;
            case TBuildStage::VerifyImage: ui.lblVerifyDisk->setText(succeeded ? kComplete : kError); break;
            case TBuildStage::CopyArchive:
                if (succeeded) ShowPackagesRow();
                break;
            case TBuildStage::CopyConfig:
            case TBuildStage::CopyPackages:
            case TBuildStage::VerifyFiles:
                if (!succeeded) ui.lblCreateConf->setText(kError);
                break;
            // The disk is made, and what its data make of it is known as they were at the build.
            case TBuildStage::Finished:
                if (succeeded)
                    FMadeDisk = TCreateDiskPage::TMadeDisk{FDisk, FInput.Config.LocalIP,
                                                           tamrix::DiskKindNote(tamrix::InstallationKindOf(
                                                               FInput.AppDir, tamrix::TKindScan::UntilAStandIn))};
                break;
            default: break;
        }
    }

    // A disk image file takes a step every few hundred microseconds, and a
    // bar that repaints at each costs more than the steps: the bar and its
    // figures follow at screen pace, and the last step always shows. A real
    // floppy takes a step every third of a second and shows every one.
    void Progress(int percent) override {
        FPercent = percent;
        if (percent == 100 || FPace.Due()) ShowProgress();
    }
    void ProcessMessages() override { Pump(); }
    // Cancel, seen at the run's next safe point; the events it needs come in at each step.
    bool StopRequested() override {
        Pump();
        return FStopAsked;
    }

    void Pause(std::uint32_t milliseconds) override {
        Pump();
        tamrix::CurrentPlatform().Sleep(milliseconds);
    }

    void Message(tamrix::TBuildMessageKind kind, const std::string& text, const std::string& reason) override {
        const QMessageBox::Icon icon =
            kind == tamrix::TBuildMessageKind::Information ? QMessageBox::Information : QMessageBox::Warning;
        FPage.MessageBox(tamrix::Text(text), tamrix::ProgramCaption(), icon, QMessageBox::Ok, tamrix::Text(reason));
    }

private:
    void ShowProgress() {
        if (!FPercent) return;
        ShowBar(*FPercent);
        ui.lblDiskProgress->setText(tamrix::Text(FMeter.Text(*FPercent)));
        FPercent.reset();
    }

    // A progress bar repaints at once whenever its value shows a change,
    // apart from the rest of the page; it waits for the next events here,
    // and repaints with its figures.
    void ShowBar(int percent) {
        ui.DiskProgress1->setUpdatesEnabled(false);
        ui.DiskProgress1->setValue(percent);
        ui.DiskProgress1->setUpdatesEnabled(true);
    }

    void ShowPackagesRow() {
        ui.lblCreateDrvTar->show();
        ui.lblCreateDrvTar->setText(kComplete);
        ui.lblCreatePkg->show();
    }

    TWizardPage& FPage;
    Ui::CreateDiskPage& ui;
    bool& FImageWritten;
    const bool& FStopAsked;
    std::optional<TCreateDiskPage::TMadeDisk>& FMadeDisk;
    tamrix::TWrittenDisk FDisk;
    const tamrix::TBuildInput& FInput;
    std::uint64_t FImageBytes = 0;
    tamrix::TTransferMeter FMeter;
    tamrix::TFramePace FPace;
    std::optional<int> FPercent;  // a step not shown yet
};

}  // namespace

TCreateDiskPage::TCreateDiskPage(QWidget* book, const std::string& appDir)
    : TWizardPage(book), ui(std::make_unique<Ui::CreateDiskPage>()), FAppDir(appDir) {
    ui->setupUi(this);
    OnClick(ui->btnChangeDrive, [this] { btnChangeDriveClick(); });
    OnClick(ui->btnCreateDisk1, [this] { btnCreateDisk1Click(); });
    OnClick(ui->btnBuildDiskBack, [this] { btnBuildDiskBackClick(); });
    OnClick(ui->btnBuildDiskNext, [this] { btnBuildDiskNextClick(); });
    OnClick(ui->btnBuildDiskSaveSettings, [this] { emit SaveSettingsClicked(); });
    OnClick(ui->btnStopBuild, [this] { btnStopBuildClick(); });
}

TCreateDiskPage::~TCreateDiskPage() = default;

void TCreateDiskPage::btnCreateDisk1Click() {
    // Someone's files on the disk are not erased unasked. A real floppy takes
    // a while to read whole; the pointer says the window is busy meanwhile.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<std::string> foreign = tamrix::ForeignFilesOnDriveA(FDriveA, FAppDir + tamrix::kBaseImageFile);
    QGuiApplication::restoreOverrideCursor();
    if (!foreign.empty() && MessageBox(tamrix::Text(tamrix::ForeignFilesText(WrittenDisk().Name, foreign)) +
                                           QStringLiteral("\n\nWrite the disk over them?"),
                                       tamrix::ProgramCaption(), QMessageBox::Question,
                                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    ui->DiskProgress1->setValue(0);
    ui->lblDiskProgress->clear();
    for (QLabel* label : {ui->lblVerifyDisk, ui->lblCreateDrvTar, ui->lblCreateConf, ui->lblCreatePkg}) {
        label->hide();
        label->setText(kWorking);
    }
    emit CreateDiskClicked();
}

void TCreateDiskPage::btnBuildDiskBackClick() {
    // Earlier answers may change now; the files of the last build would no longer match them.
    emit LeavingBack();
    PreviousPage();
}

void TCreateDiskPage::btnBuildDiskNextClick() {
    if (!FImageWritten &&
        MessageBox(QStringLiteral("You have not written a base floppy image.  Are you sure you wish to skip this "
                                  "step of the wizard?"),
                   tamrix::ProgramCaption(), QMessageBox::Question,
                   QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    NextPage();
}

// Drive A: cannot change under a build that holds it; Cancel stops it.
void TCreateDiskPage::BuildStarts() {
    for (QPushButton* button : {ui->btnCreateDisk1, ui->btnBuildDiskNext, ui->btnBuildDiskBack, ui->btnChangeDrive})
        button->setEnabled(false);
    FStopAsked = false;
    ui->btnStopBuild->setEnabled(true);
    ui->btnStopBuild->show();
    ui->gbBuildDisk->show();
}

void TCreateDiskPage::BuildEnds() {
    ui->btnStopBuild->hide();
    for (QPushButton* button : {ui->btnBuildDiskNext, ui->btnBuildDiskBack, ui->btnCreateDisk1, ui->btnChangeDrive})
        button->setEnabled(true);
}

void TCreateDiskPage::btnStopBuildClick() {
    FStopAsked = true;
    ui->btnStopBuild->setEnabled(false);
}

void TCreateDiskPage::BuildStopped(bool driveATouched) {
    // A disk stopped half-way holds no usable image, whatever stage it reached.
    FImageWritten = false;
    MessageBox(QStringLiteral("The build was stopped: %1.")
                   .arg(tamrix::Text(tamrix::buildtext::StoppedDriveText(driveATouched))),
               tamrix::ProgramCaption(), driveATouched ? QMessageBox::Warning : QMessageBox::Information);
}

std::unique_ptr<tamrix::TBuildObserver> TCreateDiskPage::BuildView(const tamrix::TBuildInput& input) {
    return std::make_unique<TBuildView>(*this, *ui, FImageWritten, FStopAsked, FMadeDisk, WrittenDisk(), input);
}
