// SPDX-License-Identifier: GPL-3.0-or-later
// The CreateDisk page while the build pipeline runs: the page watches the
// run and shows each stage on its rows, its progress bar and its boxes.
#include "mainform/tamrixmgr1.h"
#include "qt/qtframepace.h"
#include "qt/qtmessagebox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

#include <initializer_list>
#include <optional>
#include <vector>

#include "mainform/tamrixmgr1_ui.h"
#include "pipeline/buildpipeline.h"
#include "pipeline/progresstext.h"
#include "platform/platform.h"
#include "qt/qttext.h"
#include "startup/runfolder.h"

namespace {

using tamrix::TBuildStage;

const QString kWorking = QStringLiteral("Working...");
const QString kComplete = QStringLiteral("Complete.");
const QString kError = QStringLiteral("Error.");

// Lets the window answer input and repaint what changed.
void Pump() { QCoreApplication::processEvents(); }

// The answer to a close asked for while a build runs.
const QString kBuildStillRunning = QStringLiteral(
    "The disk is still being built. Please wait until the build has finished; the window can be closed then.");

// One build from start to end: the page's buttons stay disabled and the
// window stays open, since closing it removes the temporary files a stage
// may still be writing. A close asked for meanwhile is answered at once:
// the build must finish first. The window then stays, with its Finished
// page and its settings still to be saved.
class TBuildRun final : public QObject {
public:
    TBuildRun(TfrmTamrixWizard& form, QPushButton* create, QPushButton* next, QPushButton* back, QPushButton* change)
        : FForm(form), FCreate(create), FNext(next), FBack(back), FChange(change) {
        FCreate->setEnabled(false);
        FNext->setEnabled(false);
        FBack->setEnabled(false);
        FChange->setEnabled(false);
        FForm.installEventFilter(this);
    }

    ~TBuildRun() override {
        FForm.removeEventFilter(this);
        FNext->setEnabled(true);
        FBack->setEnabled(true);
        FCreate->setEnabled(true);
        FChange->setEnabled(true);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &FForm || event->type() != QEvent::Close) return false;
        event->ignore();
        // One answer, however often the close is asked for while it shows.
        if (!FAnswering) {
            FAnswering = true;
            FForm.MessageBox(kBuildStillRunning, tamrix::ProgramCaption(), QMessageBox::Information);
            FAnswering = false;
        }
        return true;
    }

private:
    TfrmTamrixWizard& FForm;
    QPushButton* FCreate;
    QPushButton* FNext;
    QPushButton* FBack;
    QPushButton* FChange;  // drive A: cannot change under a build that holds it
    bool FAnswering = false;
};

// A box the module list filled keeps the value that went into the file.
void ShowFilled(QLineEdit* box, const std::string& before, const std::string& after) {
    if (after != before) box->setText(tamrix::Text(after));
}

}  // namespace

// The page's side of a run: rows, bar, pauses and boxes, and the form's
// record of which temporary files exist.
class TfrmTamrixWizard::TBuildView final : public tamrix::TBuildObserver {
public:
    TBuildView(TfrmTamrixWizard& form, const tamrix::TBuildInput& typed) : f(form), ui(*form.ui), FTyped(typed) {
        const std::optional<tamrix::FileInfo> image =
            tamrix::CurrentPlatform().FileLookup(typed.AppDir + tamrix::kBaseImageFile);
        FImageBytes = image ? image->Length : 0;
    }

    void Watch(const tamrix::TBuildPipeline& pipeline) { FPipeline = &pipeline; }

    // The rows follow the floppy: a row shows when its work reaches drive
    // A:, and turns "Complete." when the next one shows.
    void StageStarted(TBuildStage stage) override {
        if (stage == TBuildStage::Image || stage == TBuildStage::VerifyImage) {
            FMeter.Start(FImageBytes);
            FPercent.reset();
            ui.lblDiskProgress->setText(tamrix::Text(tamrix::TransferText(0, FImageBytes, 0)));
        }
        switch (stage) {
            case TBuildStage::Config:
                if (tamrix::NeedsPPP(FTyped.Config.InetType)) f.FNeedPPP = true;
                break;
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
        // A run that stops midway shows how far it got.
        if (stage == TBuildStage::Image || stage == TBuildStage::VerifyImage) ShowProgress();
        Record(stage, succeeded);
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

    void Pause(std::uint32_t milliseconds) override {
        Pump();
        tamrix::CurrentPlatform().Sleep(milliseconds);
    }

    void Message(tamrix::TBuildMessageKind kind, const std::string& text, const std::string& reason) override {
        const QMessageBox::Icon icon =
            kind == tamrix::TBuildMessageKind::Information ? QMessageBox::Information : QMessageBox::Warning;
        f.MessageBox(tamrix::Text(text), tamrix::ProgramCaption(), icon, QMessageBox::Ok, tamrix::Text(reason));
    }

private:
    // The form's record of the temporary files that exist and of the image on the floppy.
    void Record(TBuildStage stage, bool succeeded) {
        switch (stage) {
            // A disk that does not read back as written holds no usable image.
            case TBuildStage::Image:
            case TBuildStage::VerifyImage: f.FImageWritten = succeeded; break;
            case TBuildStage::ModuleList:
                f.FModuleListWritten = succeeded;
                ShowFilledCards();
                break;
            case TBuildStage::Manifest: f.FManifestWritten = succeeded; break;
            case TBuildStage::Archive: f.FArchiveWritten = succeeded; break;
            case TBuildStage::Config: f.FConfigWritten = succeeded; break;
            default: break;
        }
    }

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

    void ShowFilledCards() {
        if (!FPipeline) return;
        const tamrix::TModuleAnswers& typed = FTyped.Modules;
        const tamrix::TModuleAnswers& written = FPipeline->Input().Modules;
        ShowFilled(ui.edtCardAddr1, typed.Card1.IOAddress, written.Card1.IOAddress);
        ShowFilled(ui.edtCardAddr2, typed.Card2.IOAddress, written.Card2.IOAddress);
        ShowFilled(ui.edtCardIRQ1, typed.Card1.IRQ, written.Card1.IRQ);
        ShowFilled(ui.edtCardIRQ2, typed.Card2.IRQ, written.Card2.IRQ);
    }

    TfrmTamrixWizard& f;
    TfrmTamrixWizardUi& ui;
    const tamrix::TBuildInput& FTyped;
    const tamrix::TBuildPipeline* FPipeline = nullptr;
    std::uint64_t FImageBytes = 0;
    tamrix::TTransferMeter FMeter;
    tamrix::TFramePace FPace;
    std::optional<int> FPercent;  // a step not shown yet
};

void TfrmTamrixWizard::btnCreateDisk1Click() {
    ui->DiskProgress1->setValue(0);
    ui->lblDiskProgress->clear();
    for (QLabel* label : {ui->lblVerifyDisk, ui->lblCreateDrvTar, ui->lblCreateConf, ui->lblCreatePkg}) {
        label->hide();
        label->setText(kWorking);
    }
    BuildDisk();
}

bool TfrmTamrixWizard::BuildDisk() {
    TBuildRun run(*this, ui->btnCreateDisk1, ui->btnBuildDiskNext, ui->btnBuildDiskBack, ui->btnChangeDrive);
    ui->gbBuildDisk->show();

    const tamrix::TBuildInput input = BuildInput();
    TBuildView view(*this, input);
    tamrix::TBuildPipeline pipeline(input, view, FRunFolder ? &FRunFolder->TempFiles() : nullptr);
    view.Watch(pipeline);
    return pipeline.Run().Succeeded;
}
