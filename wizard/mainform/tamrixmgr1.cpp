// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainform/tamrixmgr1.h"

#include "catalogue/netmods.h"
#include "choosecard/choosecard.h"
#include "config/pagechecks.h"
#include "mainform/tamrixmgr1_ui.h"
#include "pipeline/buildpipeline.h"
#include "platform/platform.h"
#include "qt/qtapplication.h"
#include "qt/qtformscale.h"
#include "qt/qtlineedits.h"
#include "qt/qtmessagebox.h"
#include "qt/qtpicture.h"
#include "qt/qttext.h"
#include "startup/runfolder.h"
#include "startup/workingfolders.h"
#include "text/parse.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// The resources live in this static library; naming them here keeps the
// linker from dropping them.
static void InitWizardResources() { Q_INIT_RESOURCE(wizard); }

TfrmTamrixWizard* frmTamrixWizard = nullptr;
std::unique_ptr<tamrix::TModuleConf> ModuleConf;
std::unique_ptr<tamrix::TCardOrder> CardOrder;
TfrmChooseCard* frmChooseCard = nullptr;

namespace {

// Connects a signal to a handler of the form so that no exception leaves it.
template <class Sender, class Signal>
void Connect(TfrmTamrixWizard* form, Sender* sender, Signal signal, std::function<void()> handler) {
    QObject::connect(sender, signal, form, [handler = std::move(handler)] { tamrix::RunGuarded(handler); });
}

using THandler = void (TfrmTamrixWizard::*)();

void OnClick(TfrmTamrixWizard* form, QAbstractButton* button, THandler handler) {
    Connect(form, button, &QAbstractButton::clicked, [form, handler] { (form->*handler)(); });
}

// A check box or radio button reports every change of its state, also one made by the program.
void OnToggle(TfrmTamrixWizard* form, QAbstractButton* button, THandler handler) {
    Connect(form, button, &QAbstractButton::toggled, [form, handler] { (form->*handler)(); });
}

// A radio button's handler runs for the button that became checked.
void OnChoice(TfrmTamrixWizard* form, QRadioButton* button, THandler handler) {
    Connect(form, button, &QAbstractButton::toggled, [form, button, handler] {
        if (button->isChecked()) (form->*handler)();
    });
}

// Builds one later page from its form and puts it behind the pages before
// it. The page is in the window from the start, so that its form's tab
// order is set in the window's focus chain.
template <class PageUi>
QWidget* AddPage(QStackedWidget* book, PageUi& page, double formScale) {
    auto* widget = new QWidget(book);
    page.setupUi(widget);
    book->addWidget(widget);
    tamrix::ScaleAddedPage(book, widget, formScale);
    return widget;
}

}  // namespace

TfrmTamrixWizard::TfrmTamrixWizard(QWidget* parent) : QWidget(parent), ui(std::make_unique<TfrmTamrixWizardUi>()) {
    InitWizardResources();
    ui->Ui::TfrmTamrixWizard::setupUi(this);
    setWindowTitle(ProgramTitle());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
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
    if (event->type() == QEvent::Paint && !ui->LocalConfig)
        QTimer::singleShot(0, this, [this] { tamrix::RunGuarded([this] { BuildLaterPages(); }); });
    return QWidget::event(event);
}

void TfrmTamrixWizard::BuildLaterPages() {
    if (ui->LocalConfig || FStartupFailed) return;
    QStackedWidget* book = ui->WizBook1;
    TfrmTamrixWizardUi& pages = *ui;
    ui->LocalConfig = AddPage(book, static_cast<Ui::LocalConfigPage&>(pages), FFormScale);
    ui->RootPass = AddPage(book, static_cast<Ui::RootPassPage&>(pages), FFormScale);
    ui->Logging = AddPage(book, static_cast<Ui::LoggingPage&>(pages), FFormScale);
    ui->InetType = AddPage(book, static_cast<Ui::InetTypePage&>(pages), FFormScale);
    ui->DHCPd = AddPage(book, static_cast<Ui::DHCPdPage&>(pages), FFormScale);
    ui->NetCards = AddPage(book, static_cast<Ui::NetCardsPage&>(pages), FFormScale);
    ui->CreateDisk = AddPage(book, static_cast<Ui::CreateDiskPage&>(pages), FFormScale);
    ui->Finished = AddPage(book, static_cast<Ui::FinishedPage&>(pages), FFormScale);
    PrepareBoxes();
    ConnectPageHandlers();
    FillCardLists();
    ShowDiskKindNote();
    // Drive A: is checked as the build will use it, so after the start-up has found the folders.
    PrepareDriveRow();
}

// The colours of the banner and the left panel, and its pictures.
void TfrmTamrixWizard::PrepareFrame() {
    // Set here rather than in the form, which would have Qt's image readers read them.
    ui->Image2->setPixmap(tamrix::RawPicture(QStringLiteral(":/wizard/banner.ppm")));
    ui->Image1->setPixmap(tamrix::RawPicture(QStringLiteral(":/wizard/side.ppm")));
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

// The typing rules of the boxes and the focus watch that the pages' forms do not set up.
void TfrmTamrixWizard::PrepareBoxes() {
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
    Connect(this, ui->WizBook1, &QStackedWidget::currentChanged, [this] { WizBook1PageChanged(); });
    OnClick(this, ui->btnAbout, &T::btnAboutClick);
    // Each of these goes on to the later pages or fills them.
    for (const auto& [button, handler] : {std::pair{ui->btnMainNext, &T::btnMainNextClick},
                                          std::pair{ui->btnMainLoadSettings, &T::btnLoadSettingsClick},
                                          std::pair{ui->btnMainOpenDisk, &T::btnOpenDiskClick},
                                          std::pair{ui->btnInstallationData, &T::btnInstallationDataClick}})
        Connect(this, button, &QAbstractButton::clicked, [this, run = handler] {
            BuildLaterPages();
            (this->*run)();
        });
}

void TfrmTamrixWizard::ConnectPageHandlers() {
    using T = TfrmTamrixWizard;
    OnClick(this, ui->btnLocalConfigBack, &T::btnLocalConfigBackClick);
    OnClick(this, ui->btnLocalConfigNext, &T::btnLocalConfigNextClick);
    OnClick(this, ui->btnStep2Back, &T::btnStep2BackClick);
    OnClick(this, ui->btnStep2Next, &T::btnStep2NextClick);
    OnClick(this, ui->btnLoggingBack, &T::btnLoggingBackClick);
    OnClick(this, ui->btnLoggingNext, &T::btnLoggingNextClick);
    OnClick(this, ui->btnInetTypeBack, &T::btnInetTypeBackClick);
    OnClick(this, ui->btnInetTypeNext, &T::btnInetTypeNextClick);
    OnClick(this, ui->btnStep5Back, &T::btnStep5BackClick);
    OnClick(this, ui->btnStep5Next, &T::btnStep5NextClick);
    OnClick(this, ui->btnStep6Back, &T::btnStep6BackClick);
    OnClick(this, ui->btnStep6Next, &T::btnStep6NextClick);
    OnClick(this, ui->btnSelectCard1, &T::btnSelectCard1Click);
    OnClick(this, ui->btnSelectCard2, &T::btnSelectCard2Click);
    OnClick(this, ui->btnChangeDrive, &T::btnChangeDriveClick);
    OnClick(this, ui->btnCreateDisk1, &T::btnCreateDisk1Click);
    OnClick(this, ui->btnBuildDiskBack, &T::btnBuildDiskBackClick);
    OnClick(this, ui->btnBuildDiskNext, &T::btnBuildDiskNextClick);
    OnClick(this, ui->btnFinish, &T::btnFinishClick);
    for (QPushButton* save : {ui->btnSaveSettings, ui->btnBuildDiskSaveSettings})
        OnClick(this, save, &T::btnSaveSettingsClick);
    OnClick(this, ui->btnLoadSettings, &T::btnLoadSettingsClick);

    OnChoice(this, ui->rbUseDHCP, &T::rbUseDHCPClick);
    OnChoice(this, ui->rbUseStaticIP, &T::rbUseStaticIPClick);
    OnChoice(this, ui->rbUsePPPoEIP, &T::rbUsePPPoEIPClick);
    OnChoice(this, ui->rbUsePPPDialup, &T::rbUsePPPDialupClick);

    OnToggle(this, ui->cbNeedHostname, &T::cbNeedHostnameClick);
    OnToggle(this, ui->cbPPPDialOnDemand, &T::cbPPPDialOnDemandClick);
    OnToggle(this, ui->cbLocalConfig, &T::cbLocalConfigClick);
    OnToggle(this, ui->cbDHCPServer, &T::cbDHCPServerClick);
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
    CardOrder.reset();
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

void TfrmTamrixWizard::FillCardLists() {
    // The chooser's card order too, once for the catalogue: its first showing only shows it.
    CardOrder = std::make_unique<tamrix::TCardOrder>(*ModuleConf);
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
