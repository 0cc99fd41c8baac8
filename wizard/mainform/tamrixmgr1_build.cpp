// SPDX-License-Identifier: GPL-3.0-or-later
// The build the CreateDisk page shows: the frame runs the build pipeline
// and keeps the window open until it ends.
#include "mainform/tamrixmgr1.h"

#include "pages/creatediskpage.h"
#include "pages/netcardspage.h"
#include "pipeline/buildpipeline.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "startup/runfolder.h"

#include <QEvent>

#include <memory>
#include <optional>

namespace {

using tamrix::TBuildStage;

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
    TBuildRun(TfrmTamrixWizard& form, TCreateDiskPage& page) : FForm(form), FPage(page) {
        FPage.BuildStarts();
        FForm.installEventFilter(this);
    }

    ~TBuildRun() override {
        FForm.removeEventFilter(this);
        FPage.BuildEnds();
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
    TCreateDiskPage& FPage;
    bool FAnswering = false;
};

}  // namespace

// A run as the pages show it: the disk page its stages, the card page the
// card values the module list filled in.
class TfrmTamrixWizard::TPagesView final : public tamrix::TBuildObserver {
public:
    TPagesView(TfrmTamrixWizard& form, const tamrix::TBuildInput& typed)
        : f(form), FTyped(typed), FView(form.FCreateDisk->BuildView(typed)) {}

    void Watch(const tamrix::TBuildPipeline& pipeline) { FPipeline = &pipeline; }

    void StageStarted(TBuildStage stage) override { FView->StageStarted(stage); }
    void StageEnded(TBuildStage stage, bool succeeded) override {
        if (stage == TBuildStage::ModuleList && FPipeline)
            f.FNetCards->ShowFilledCards(FTyped.Modules, FPipeline->Input().Modules);
        FView->StageEnded(stage, succeeded);
    }
    void Progress(int percent) override { FView->Progress(percent); }
    void ProcessMessages() override { FView->ProcessMessages(); }
    void Pause(std::uint32_t milliseconds) override { FView->Pause(milliseconds); }
    void Message(tamrix::TBuildMessageKind kind, const std::string& text, const std::string& reason) override {
        FView->Message(kind, text, reason);
    }
    bool StopRequested() override { return FView->StopRequested(); }

private:
    TfrmTamrixWizard& f;
    const tamrix::TBuildInput& FTyped;
    std::unique_ptr<tamrix::TBuildObserver> FView;
    const tamrix::TBuildPipeline* FPipeline = nullptr;
};

void TfrmTamrixWizard::BuildDisk() {
    TBuildRun run(*this, *FCreateDisk);
    const tamrix::TBuildInput input = BuildInput();
    TPagesView view(*this, input);
    // The run folder keeps the record of the files the build makes in it.
    tamrix::TBuildPipeline pipeline(input, view, FRunFolder ? &FRunFolder->TempFiles() : nullptr);
    view.Watch(pipeline);
    const tamrix::TBuildResult result = pipeline.Run();
    // Stopped with Cancel: the files it made so far go, and the page says what drive A: holds.
    if (result.Stopped) {
        RemoveTempFiles();
        FCreateDisk->BuildStopped(result.DriveATouched);
    }
    // Once measured, the card page's line tells the measure instead of its estimate.
    if (const std::optional<tamrix::TBuildSpace> space = result.Space)
        FNetCards->ShowFloppySpace(
            tamrix::Text(tamrix::buildtext::FloppySpaceText(space->UsedKB, space->TotalKB, false)));
}
