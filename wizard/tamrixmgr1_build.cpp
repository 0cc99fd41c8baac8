// Writing the boot disk: the base image, the driver archive, the
// configuration and the package list, one stage after the other, each shown
// on the CreateDisk page.
#include "tamrixmgr1.h"
#include "qtmessagebox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <initializer_list>
#include <vector>

#include "floppyio.h"
#include "gzmain.h"
#include "minitar.h"
#include "platform/platform.h"
#include "ui_tamrixmgr1.h"

namespace {

const QString kWorking = QStringLiteral("Working...");
const QString kComplete = QStringLiteral("Complete.");
const QString kError = QStringLiteral("Error.");

const QString kImageFailed = QStringLiteral(
    "Failed to properly write disk image. Make sure the floppy is not in use and contains a blank floppy disk, "
    "then try again.");
const QString kTempFilesFailed = QStringLiteral(
    "Failed to create the configuration temporary files, make sure your hard drive is not full and try again.");
const QString kArchiveFailed = QStringLiteral(
    "Failed to create the driver archive, make sure the installation folder is complete and your hard drive is "
    "not full, then try again.");
const QString kArchiveCopyFailed =
    QStringLiteral("Failed to write configuration file to floppy drive, make sure it is not in use and try again");
const QString kConfigCopyFailed =
    QStringLiteral("Failed to write configuration file to floppy, make sure it is not in use and try again");
const QString kPackagesCopyFailed =
    QStringLiteral("Failed to write package definition file to floppy, make sure it is not in use and try again");
const QString kSucceeded = QStringLiteral("Tamrix boot disk successfully created.");

// Lets the window repaint between stages.
void Pump() { QCoreApplication::processEvents(); }

void Pause(std::uint32_t milliseconds) { tamrix::CurrentPlatform().Sleep(milliseconds); }

// The image writer's view of the page's progress bar.
class TProgressBarAdapter final : public tamrix::TDiskProgress {
public:
    explicit TProgressBarAdapter(QProgressBar* bar) : FBar(bar) {}
    void SetPosition(int position) override { FBar->setValue(position); }
    void ProcessMessages() override { Pump(); }

private:
    QProgressBar* FBar;
};

// One build from start to end: the page's buttons stay disabled and the
// window stays open, since closing it removes the temporary files a stage
// may still be writing. A close asked for meanwhile happens once the build
// is over, however it ended.
class TBuildRun final : public QObject {
public:
    TBuildRun(QWidget* form, QPushButton* create, QPushButton* next, QPushButton* back)
        : FForm(form), FCreate(create), FNext(next), FBack(back) {
        FCreate->setEnabled(false);
        FNext->setEnabled(false);
        FBack->setEnabled(false);
        FForm->installEventFilter(this);
    }

    ~TBuildRun() override {
        FForm->removeEventFilter(this);
        FNext->setEnabled(true);
        FBack->setEnabled(true);
        FCreate->setEnabled(true);
        if (FCloseAsked) QTimer::singleShot(0, FForm, [form = FForm] { form->close(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != FForm || event->type() != QEvent::Close) return false;
        FCloseAsked = true;
        event->ignore();
        return true;
    }

private:
    QWidget* FForm;
    QPushButton* FCreate;
    QPushButton* FNext;
    QPushButton* FBack;
    bool FCloseAsked = false;
};

// A writer that raises has written no usable disk either.
bool WriteImage(const std::string& imageFile, QProgressBar* bar) {
    TProgressBarAdapter progress(bar);
    try {
        return tamrix::WriteDiskImage(imageFile, "A:", progress);
    } catch (...) {
        return false;
    }
}

// The archive whole in modules.tar; false when it could not be finished.
bool PackArchive(const std::string& appDir, const std::string& tempDir) {
    tamrix::TTarFile tar(tempDir + "modules.tar");
    const bool added = tar.AddManifest(appDir, tempDir + "TamrixModules.inf");
    // Data that never reached the file spoils the archive as much as a missing entry.
    const bool closed = tar.Close();
    return added && closed;
}

bool CompressArchive(const std::string& tempDir) {
    tamrix::Platform& platform = tamrix::CurrentPlatform();
    const std::string tarName = tempDir + "modules.tar";
    const std::string source = platform.NativePath(tarName);
    const std::string target = platform.NativePath(tempDir + "modules.tgz");
    const bool compressed = gzmain(source.c_str(), target.c_str()) == 0;
    platform.DeleteFile(tarName);
    return compressed;
}

bool CopyToFloppy(const std::string& source, const std::string& target) {
    return tamrix::CurrentPlatform().CopyFile(source, target, false);
}

}  // namespace

void TfrmTamrixWizard::btnCreateDisk1Click() {
    ui->DiskProgress1->setValue(0);
    for (QLabel* label : {ui->lblCreateDrvTar, ui->lblCreateConf, ui->lblCreatePkg}) {
        label->hide();
        label->setText(kWorking);
    }
    BuildDisk();
}

bool TfrmTamrixWizard::BuildDisk() {
    TBuildRun run(this, ui->btnCreateDisk1, ui->btnBuildDiskNext, ui->btnBuildDiskBack);
    auto warn = [this](const QString& text) { MessageBox(text, tamrix::ProgramCaption(), QMessageBox::Warning); };

    ui->gbBuildDisk->show();
    Pump();
    Pause(250);

    FImageWritten = WriteImage(FAppDir + "images\\tamrix.img", ui->DiskProgress1);
    if (!FImageWritten) {
        warn(kImageFailed);
        return false;
    }

    ui->lblCreateDrvTar->show();
    Pump();
    Pause(1000);

    FModuleListWritten = WriteModuleList();
    FManifestWritten = WriteManifest();
    if (!FModuleListWritten || !FManifestWritten) {
        warn(kTempFilesFailed);
        return false;
    }

    // A disk without its drivers cannot reach the network: a failed archive
    // ends the build instead of leaving an old or no archive on the floppy.
    FArchiveWritten = PackArchive(FAppDir, FTempDir);
    if (!FArchiveWritten || !CompressArchive(FTempDir)) {
        warn(kArchiveFailed);
        return false;
    }
    if (!CopyToFloppy(FTempDir + "modules.tgz", "a:\\modules.tgz")) {
        warn(kArchiveCopyFailed);
        return false;
    }

    FConfigWritten = WriteConfig();

    ui->lblCreateDrvTar->setText(kComplete);
    ui->lblCreatePkg->show();
    Pump();
    Pause(1000);

    if (FNeedPPP) WritePackages();

    ui->lblCreatePkg->setText(kComplete);
    ui->lblCreateConf->show();
    Pump();
    Pause(1000);

    if (!CopyToFloppy(FTempDir + "tamrix.cfg", "a:\\config\\tamrix.cfg")) {
        warn(kConfigCopyFailed);
        ui->lblCreateConf->setText(kError);
        return false;
    }
    if (FNeedPPP && !CopyToFloppy(FTempDir + "packages", "a:\\packages")) {
        warn(kPackagesCopyFailed);
        ui->lblCreateConf->setText(kError);
        return false;
    }

    ui->lblCreateConf->setText(kComplete);
    Pump();
    Pause(500);

    MessageBox(kSucceeded, tamrix::ProgramCaption(), QMessageBox::Information);
    return true;
}
