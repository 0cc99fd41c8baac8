// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/tamrixmgr1.h"

#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "pages/creatediskpage.h"
#include "pages/dhcpdpage.h"
#include "pages/finishedpage.h"
#include "pages/inettypepage.h"
#include "pages/localconfigpage.h"
#include "pages/loggingpage.h"
#include "pages/netcardspage.h"
#include "pages/rootpasspage.h"
#include "pipeline/buildpipeline.h"
#include "platform/platform.h"
#include "qt/qtapplication.h"
#include "qt/qtformscale.h"
#include "qt/qtmessagebox.h"
#include "qt/qtpicture.h"
#include "qt/qttext.h"
#include "startup/runfolder.h"
#include "startup/workingfolders.h"
#include "ui_tamrixmgr1.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <functional>

// The resources live in this static library; naming them here keeps the
// linker from dropping them.
static void InitWizardResources() { Q_INIT_RESOURCE(wizard); }

TfrmTamrixWizard* frmTamrixWizard = nullptr;
std::unique_ptr<tamrix::TModuleConf> ModuleConf;

namespace {

// Connects a signal to a handler of the form so that no exception leaves it.
template <class Sender, class Signal>
void Connect(TfrmTamrixWizard* form, Sender* sender, Signal signal, std::function<void()> handler) {
    QObject::connect(sender, signal, form, [handler = std::move(handler)] { tamrix::RunGuarded(handler); });
}

}  // namespace

TfrmTamrixWizard::TfrmTamrixWizard(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmTamrixWizard>()) {
    InitWizardResources();
    ui->setupUi(this);
    setWindowTitle(ProgramTitle());
    // No minimise button: Windows shows one only beside a maximise button, greyed for a fixed window.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    FFormScale = tamrix::ScaleForm(this, QSize(490, 442));
    PrepareFrame();
    ConnectHandlers();
    frmTamrixWizard = this;
    // Placed before the start-up runs, so that its error boxes also come up in the middle of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    // Whatever stops the start-up, the window must not be used half made.
    bool created = false;
    tamrix::RunGuarded([&] {
        FormCreate();
        created = true;
    });
    if (!created) FStartupFailed = true;
}

TfrmTamrixWizard::~TfrmTamrixWizard() {
    // The chooser is a child of this form and goes with it.
    if (frmChooseCard && frmChooseCard->parent() == this) frmChooseCard = nullptr;
    if (frmTamrixWizard == this) frmTamrixWizard = nullptr;
}

int TfrmTamrixWizard::MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, const QString& details) {
    return tamrix::ShowMessageBox(this, tamrix::MessageBoxRequest{text, caption, icon, buttons, details});
}

bool TfrmTamrixWizard::event(QEvent* event) {
    // The user sees the first page while the others are built; a click that
    // comes first builds them itself.
    if (event->type() == QEvent::Paint && FPages.empty())
        QTimer::singleShot(0, this, [this] { tamrix::RunGuarded([this] { BuildLaterPages(); }); });
    return QWidget::event(event);
}

void TfrmTamrixWizard::BuildLaterPages() {
    if (!FPages.empty() || FStartupFailed) return;
    QStackedWidget* book = ui->WizBook1;
    TLocalConfigPage* lan = AddPage(new TLocalConfigPage(book));
    AddPage(new TRootPassPage(book));
    AddPage(new TLoggingPage(book));
    const TInetTypePage* inetType = AddPage(new TInetTypePage(book));
    AddPage(new TDHCPdPage(book, *lan));
    FNetCards = AddPage(new TNetCardsPage(book, *inetType));
    FCreateDisk = AddPage(new TCreateDiskPage(book, FAppDir));
    FFinished = AddPage(new TFinishedPage(book, *FCreateDisk));
    ConnectPages();
    FNetCards->FillCardLists(*ModuleConf);
    FFinished->ShowDiskKindNote(FDiskKindNote);
    FCreateDisk->PrepareDriveRow();
}

// Puts a page made in the notebook behind the pages before it, scaled as the frame was.
template <class Page>
Page* TfrmTamrixWizard::AddPage(Page* page) {
    ui->WizBook1->addWidget(page);
    tamrix::ScaleAddedPage(ui->WizBook1, page, FFormScale);
    FPages.push_back(page);
    return page;
}

// The colours of the banner and the left panel, and its pictures.
void TfrmTamrixWizard::PrepareFrame() {
    // Set here rather than in the form, which would have Qt's image readers read them.
    const qreal ratio = devicePixelRatioF();
    ui->Image2->setPixmap(tamrix::RawPictureFor(QStringLiteral(":/wizard/banner.ppm"), ratio));
    ui->Image1->setPixmap(tamrix::RawPictureFor(QStringLiteral(":/wizard/side.ppm"), ratio));
    QPalette banner = ui->Panel2->palette();
    banner.setColor(QPalette::Window, QColor(0, 51, 153));
    ui->Panel2->setPalette(banner);
    QPalette address = ui->Label34->palette();
    address.setColor(QPalette::WindowText, QColor(192, 192, 192));
    ui->Label34->setPalette(address);
    QPalette white = ui->Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    ui->Panel1->setPalette(white);
}

void TfrmTamrixWizard::ConnectHandlers() {
    using T = TfrmTamrixWizard;
    Connect(this, ui->WizBook1, &QStackedWidget::currentChanged, [this] { WizBook1PageChanged(); });
    Connect(this, ui->btnAbout, &QAbstractButton::clicked, [this] { btnAboutClick(); });
    // Each of these goes on to the later pages or fills them.
    for (const auto& [button, handler] :
         {std::pair{ui->btnMainNext, &T::btnMainNextClick}, std::pair{ui->btnMainLoadSettings, &T::LoadSettings},
          std::pair{ui->btnMainOpenDisk, &T::btnOpenDiskClick},
          std::pair{ui->btnInstallationData, &T::btnInstallationDataClick}})
        Connect(this, button, &QAbstractButton::clicked, [this, run = handler] {
            BuildLaterPages();
            (this->*run)();
        });
}

void TfrmTamrixWizard::ConnectPages() {
    Connect(this, FNetCards, &TNetCardsPage::FloppySpaceWanted, [this] { UpdateFloppySpace(); });
    Connect(this, FCreateDisk, &TCreateDiskPage::CreateDiskClicked, [this] { BuildDisk(); });
    // Earlier answers may change now; the files of the last build would no longer match them.
    Connect(this, FCreateDisk, &TCreateDiskPage::LeavingBack, [this] { RemoveTempFiles(); });
    Connect(this, FCreateDisk, &TCreateDiskPage::SaveSettingsClicked, [this] { SaveSettings(); });
    Connect(this, FFinished, &TFinishedPage::SaveSettingsClicked, [this] { SaveSettings(); });
    Connect(this, FFinished, &TFinishedPage::LoadSettingsClicked, [this] { LoadSettings(); });
}

void TfrmTamrixWizard::FailStartup(const QString& message) {
    MessageBox(message, tamrix::ProgramCaption(), QMessageBox::Critical, QMessageBox::Ok);
    FStartupFailed = true;
}

void TfrmTamrixWizard::FormCreate() {
    // A chooser left from an earlier form reads the catalogue that is replaced here.
    delete frmChooseCard;
    frmChooseCard = nullptr;
    ModuleConf.reset();
    tamrix::TStartup startup;
    const auto refusal = tamrix::StartUp(tamrix::CurrentPlatform(), startup);
    // The folders are fixed as far as they were found, also when the start fails.
    FAppDir = startup.AppDir;
    FTempDir = startup.TempDir;
    if (refusal) {
        FailStartup(tamrix::Text(*refusal));
        return;
    }
    ModuleConf = std::move(startup.Catalogue);
    FRunFolder = std::move(startup.RunFolder);
    ShowInstallationKind();

    frmChooseCard = nullptr;
}

void TfrmTamrixWizard::closeEvent(QCloseEvent* event) {
    if (!FStartupFailed) tamrix::RunGuarded([this] { FormClose(); });
    event->accept();
}

void TfrmTamrixWizard::FormClose() {
    RemoveTempFiles();
    // The run's folder goes with whatever else of the program's own is left in it.
    if (FRunFolder) FRunFolder->Remove();
}

void TfrmTamrixWizard::RemoveTempFiles() {
    if (!FRunFolder) return;
    const tamrix::TTempFiles& made = FRunFolder->TempFiles();
    // The uncompressed archive is packed from the manifest; a build stopped
    // between packing and compressing leaves it.
    const bool packed = made.Holds(tamrix::kManifestFile) || made.Holds(tamrix::kTarFile);
    RemoveTempFile(made.Holds(tamrix::kModuleListFile), tamrix::kModuleListFile);
    RemoveTempFile(made.Holds(tamrix::kManifestFile), tamrix::kManifestFile);
    RemoveTempFile(packed, tamrix::kTarFile);
    RemoveTempFile(made.Holds(tamrix::kArchiveFile), tamrix::kArchiveFile);
    RemoveTempFile(made.Holds(tamrix::kConfigFile), tamrix::kConfigFile);
    RemoveTempFile(made.Holds(tamrix::kPackagesFile), tamrix::kPackagesFile);
    RemoveTempFile(made.Holds(tamrix::kDiskImageFile), tamrix::kDiskImageFile);
}

void TfrmTamrixWizard::RemoveTempFile(bool made, const std::string& fileName) {
    if (!made) return;
    // A file that is already gone or cannot be deleted is no error.
    tamrix::CurrentPlatform().DeleteFile(FTempDir + fileName);
    FRunFolder->TempFiles().Deleted(fileName);
}
