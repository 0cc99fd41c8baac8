// SPDX-License-Identifier: GPL-3.0-or-later
// The build the CreateDisk page shows: the frame runs the build pipeline,
// keeps the window open until it ends and records what it left behind.
#include "mainform/tamrixmgr1.h"

#include "pages/creatediskpage.h"
#include "pages/netcardspage.h"
#include "pipeline/buildpipeline.h"
#include "qt/qtmessagebox.h"
#include "startup/runfolder.h"

#include <QEvent>

#include <memory>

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

// The frame's record of which temporary files exist, kept while the disk
// page shows the run.
class TfrmTamrixWizard::TBuildRecord final : public tamrix::TBuildObserver {
public:
    TBuildRecord(TfrmTamrixWizard& form, const tamrix::TBuildInput& typed)
        : f(form), FTyped(typed), FView(form.FCreateDisk->BuildView(typed)) {}

    void Watch(const tamrix::TBuildPipeline& pipeline) { FPipeline = &pipeline; }

    void StageStarted(TBuildStage stage) override {
        if (stage == TBuildStage::Config && tamrix::NeedsPPP(FTyped.Config.InetType)) f.FNeedPPP = true;
        FView->StageStarted(stage);
    }

    void StageEnded(TBuildStage stage, bool succeeded) override {
        Record(stage, succeeded);
        FView->StageEnded(stage, succeeded);
    }

    void Progress(int percent) override { FView->Progress(percent); }
    void ProcessMessages() override { FView->ProcessMessages(); }
    void Pause(std::uint32_t milliseconds) override { FView->Pause(milliseconds); }
    void Message(tamrix::TBuildMessageKind kind, const std::string& text, const std::string& reason) override {
        FView->Message(kind, text, reason);
    }

private:
    void Record(TBuildStage stage, bool succeeded) {
        switch (stage) {
            // A disk that does not read back as written holds no usable image.
            case TBuildStage::ModuleList:
                f.FModuleListWritten = succeeded;
                if (FPipeline) f.FNetCards->ShowFilledCards(FTyped.Modules, FPipeline->Input().Modules);
                break;
            case TBuildStage::Manifest: f.FManifestWritten = succeeded; break;
            case TBuildStage::Archive: f.FArchiveWritten = succeeded; break;
            case TBuildStage::Config: f.FConfigWritten = succeeded; break;
            default: break;
        }
    }

    TfrmTamrixWizard& f;
    const tamrix::TBuildInput& FTyped;
    std::unique_ptr<tamrix::TBuildObserver> FView;
    const tamrix::TBuildPipeline* FPipeline = nullptr;
};

void TfrmTamrixWizard::BuildDisk() {
    TBuildRun run(*this, *FCreateDisk);
    const tamrix::TBuildInput input = BuildInput();
    TBuildRecord record(*this, input);
    tamrix::TBuildPipeline pipeline(input, record, FRunFolder ? &FRunFolder->TempFiles() : nullptr);
    record.Watch(pipeline);
    pipeline.Run();
}
