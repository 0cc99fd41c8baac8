// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/tamrixmgr1.h"

#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "config/pagechecks.h"
#include "pipeline/buildpipeline.h"
#include "pipeline/runfolder.h"
#include "pipeline/workingfolders.h"
#include "platform/platform.h"
#include "qt/qtapplication.h"
#include "qt/qtformscale.h"
#include "qt/qtlineedits.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "text/parse.h"
#include "ui_tamrixmgr1.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>

#include <functional>
#include <optional>

// The resources live in this static library; naming them here keeps the
// linker from dropping them.
static void InitWizardResources() { Q_INIT_RESOURCE(wizard); }

TfrmTamrixWizard* frmTamrixWizard = nullptr;
std::unique_ptr<tamrix::TModuleConf> ModuleConf;
TfrmChooseCard* frmChooseCard = nullptr;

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
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    tamrix::ScaleForm(this, QSize(490, 442));
    PrepareBoxes();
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
        // Drive A: is checked as the build will use it, so after the folders are known.
        PrepareDriveRow();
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

// The colours of the banner and the left panel, the typing rules of the
// boxes and the focus watch that the form itself does not set up.
void TfrmTamrixWizard::PrepareBoxes() {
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

    // Every single-line box keeps line breaks out; these few also limit typing.
    for (QLineEdit* box : findChildren<QLineEdit*>()) tamrix::FilterBox(box);
    tamrix::BoxFilter(ui->edtLocalIP)->SetTypedLimit(15);
    tamrix::BoxFilter(ui->edtLocalNetmask)->SetTypedLimit(15);
    tamrix::BoxFilter(ui->edtDHCPPoolSize)->SetTypedLimit(5);
    for (QLineEdit* box : {ui->edtCardAddr1, ui->edtCardAddr2})
        tamrix::BoxFilter(box)->SetTypedLimit(static_cast<int>(tamrix::kCardIOAddressLength));
    for (QLineEdit* box : {ui->edtCardIRQ1, ui->edtCardIRQ2})
        tamrix::BoxFilter(box)->SetTypedLimit(static_cast<int>(tamrix::kCardIRQLength));
    // The card values end up on the router's module lines: digits only (the
    // page lower-cases the address, so "0X" may be typed), and a text being
    // typed is fine while one more digit would make it a value.
    auto typedNumber = [](bool (*rule)(const std::string&)) {
        return [rule](const QString& text) { return rule(tamrix::LowerCase(tamrix::Bytes(text)) + "0"); };
    };
    for (QLineEdit* box : {ui->edtCardAddr1, ui->edtCardAddr2})
        tamrix::BoxFilter(box)->SetTypedRule(typedNumber(tamrix::IsCardIOAddress));
    for (QLineEdit* box : {ui->edtCardIRQ1, ui->edtCardIRQ2})
        tamrix::BoxFilter(box)->SetTypedRule(typedNumber(tamrix::IsCardIRQ));

    for (QWidget* box : {static_cast<QWidget*>(ui->edtLocalIP), static_cast<QWidget*>(ui->edtLocalNetmask),
                         static_cast<QWidget*>(ui->edtDHCPPoolSize), static_cast<QWidget*>(ui->edtNetMask),
                         static_cast<QWidget*>(ui->edtGateway)})
        box->installEventFilter(this);
}

void TfrmTamrixWizard::ConnectHandlers() {
    using T = TfrmTamrixWizard;
    auto click = [this](QAbstractButton* button, void (T::*handler)()) {
        Connect(this, button, &QAbstractButton::clicked, [this, handler] { (this->*handler)(); });
    };
    // A check box or radio button reports every change of its state, also one made by the program.
    auto toggle = [this](QAbstractButton* button, void (T::*handler)()) {
        Connect(this, button, &QAbstractButton::toggled, [this, handler] { (this->*handler)(); });
    };
    // A radio button's handler runs for the button that became checked.
    auto choose = [this](QRadioButton* button, void (T::*handler)()) {
        Connect(this, button, &QAbstractButton::toggled, [this, button, handler] {
            if (button->isChecked()) (this->*handler)();
        });
    };

    Connect(this, ui->WizBook1, &QStackedWidget::currentChanged, [this] { WizBook1PageChanged(); });
    click(ui->btnAbout, &T::btnAboutClick);
    click(ui->btnMainNext, &T::btnMainNextClick);
    click(ui->btnLocalConfigBack, &T::btnLocalConfigBackClick);
    click(ui->btnLocalConfigNext, &T::btnLocalConfigNextClick);
    click(ui->btnStep2Back, &T::btnStep2BackClick);
    click(ui->btnStep2Next, &T::btnStep2NextClick);
    click(ui->btnLoggingBack, &T::btnLoggingBackClick);
    click(ui->btnLoggingNext, &T::btnLoggingNextClick);
    click(ui->btnInetTypeBack, &T::btnInetTypeBackClick);
    click(ui->btnInetTypeNext, &T::btnInetTypeNextClick);
    click(ui->btnStep5Back, &T::btnStep5BackClick);
    click(ui->btnStep5Next, &T::btnStep5NextClick);
    click(ui->btnStep6Back, &T::btnStep6BackClick);
    click(ui->btnStep6Next, &T::btnStep6NextClick);
    click(ui->btnSelectCard1, &T::btnSelectCard1Click);
    click(ui->btnSelectCard2, &T::btnSelectCard2Click);
    click(ui->btnChangeDrive, &T::btnChangeDriveClick);
    click(ui->btnCreateDisk1, &T::btnCreateDisk1Click);
    click(ui->btnBuildDiskBack, &T::btnBuildDiskBackClick);
    click(ui->btnBuildDiskNext, &T::btnBuildDiskNextClick);
    click(ui->btnFinish, &T::btnFinishClick);
    for (QPushButton* save : {ui->btnSaveSettings, ui->btnBuildDiskSaveSettings}) click(save, &T::btnSaveSettingsClick);
    for (QPushButton* load : {ui->btnLoadSettings, ui->btnMainLoadSettings}) click(load, &T::btnLoadSettingsClick);
    click(ui->btnMainOpenDisk, &T::btnOpenDiskClick);
    click(ui->btnInstallationData, &T::btnInstallationDataClick);

    choose(ui->rbUseDHCP, &T::rbUseDHCPClick);
    choose(ui->rbUseStaticIP, &T::rbUseStaticIPClick);
    choose(ui->rbUsePPPoEIP, &T::rbUsePPPoEIPClick);
    choose(ui->rbUsePPPDialup, &T::rbUsePPPDialupClick);

    toggle(ui->cbNeedHostname, &T::cbNeedHostnameClick);
    toggle(ui->cbPPPDialOnDemand, &T::cbPPPDialOnDemandClick);
    toggle(ui->cbLocalConfig, &T::cbLocalConfigClick);
    toggle(ui->cbDHCPServer, &T::cbDHCPServerClick);
    Connect(this, ui->cbPPPModemPort, &QComboBox::activated, [this] { cbPPPModemPortChange(); });
    for (QComboBox* cardType : {ui->cbCardType1, ui->cbCardType2})
        Connect(this, cardType, &QComboBox::currentTextChanged, [this] { UpdateFloppySpace(); });
}

bool TfrmTamrixWizard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut) return QWidget::eventFilter(watched, event);
    // Focus that leaves with the window or for a pop-up comes back to the
    // same box; only a move between controls enters or leaves a box.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return QWidget::eventFilter(watched, event);

    tamrix::RunGuarded([&] {
        if (type == QEvent::FocusOut) {
            if (watched == ui->edtLocalIP)
                edtLocalIPExit();
            else if (watched == ui->edtLocalNetmask)
                edtLocalNetmaskExit();
            else if (watched == ui->edtDHCPPoolSize)
                edtDHCPPoolSizeExit();
        } else {
            if (watched == ui->edtNetMask)
                edtNetMaskEnter();
            else if (watched == ui->edtGateway)
                edtGatewayEnter();
        }
    });
    return QWidget::eventFilter(watched, event);
}

void TfrmTamrixWizard::FailStartup(const QString& message) {
    MessageBox(message, tamrix::ProgramCaption(), QMessageBox::Critical, QMessageBox::Ok);
    FStartupFailed = true;
}

void TfrmTamrixWizard::FormCreate() {
    FImageWritten = false;
    FManifestWritten = false;
    FModuleListWritten = false;
    FArchiveWritten = false;
    FConfigWritten = false;
    FPackages.clear();
    FNeedPPP = false;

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

    QStringList names;
    for (const tamrix::TModuleInfo& module : ModuleConf->Modules()) names.append(tamrix::Text(module.Name));
    // Filled quietly: the floppy space line under them is worked out when
    // its page shows, not for every name on the way.
    for (QComboBox* cards : {ui->cbCardType1, ui->cbCardType2}) {
        const QSignalBlocker quiet(cards);
        cards->addItems(names);
        // An editable combo box shows its first item; the boxes start empty.
        cards->setCurrentIndex(-1);
    }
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
    // The uncompressed archive is packed from the manifest; a build stopped
    // between packing and compressing leaves it.
    bool packed = FManifestWritten;
    RemoveTempFile(FModuleListWritten, tamrix::kModuleListFile);
    RemoveTempFile(FManifestWritten, tamrix::kManifestFile);
    RemoveTempFile(packed, tamrix::kTarFile);
    RemoveTempFile(FArchiveWritten, tamrix::kArchiveFile);
    RemoveTempFile(FConfigWritten, tamrix::kConfigFile);
    RemoveTempFile(FNeedPPP, tamrix::kPackagesFile);
}

void TfrmTamrixWizard::RemoveTempFile(bool& flag, const std::string& fileName) {
    if (!flag) return;
    // A file that is already gone or cannot be deleted is no error.
    tamrix::CurrentPlatform().DeleteFile(FTempDir + fileName);
    flag = false;
}
