// SPDX-License-Identifier: GPL-3.0-or-later
// The wizard's one window: a notebook of pages that asks for the router's
// settings and, on its last working page, writes the boot disk.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "floppy/fatvolume.h"
#include "net/ipcalcs.h"
#include "platform/platform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCloseEvent;
class QComboBox;
class QEvent;
class QLineEdit;
class TfrmChooseCard;
class TfrmTamrixWizardTestAccess;

namespace tamrix {
class TModuleConf;
class TCardOrder;
struct TAnswers;
class TRunFolder;
struct TBuildInput;
struct TCheckedAnswers;
struct TPageRefusal;
}  // namespace tamrix

struct TfrmTamrixWizardUi;

class TfrmTamrixWizard : public QWidget {
    Q_OBJECT

public:
    // Runs FormCreate. When it fails the error box has been shown and
    // StartupFailed() is true: the caller ends the program without showing
    // the window.
    explicit TfrmTamrixWizard(QWidget* parent = nullptr);
    ~TfrmTamrixWizard() override;

    bool StartupFailed() const { return FStartupFailed; }

    // "Tamrix Disk Creator v2.13.0": the window's caption.
    static QString ProgramTitle();

    // Every message box of the form goes through here; returns the
    // QMessageBox::StandardButton pressed. `details` tells why, behind the
    // box's details button.
    int MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok, const QString& details = QString());

protected:
    // Builds the later pages once the window has first painted.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Delivers focus changes of the boxes as their enter and exit handlers.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TfrmTamrixWizardTestAccess;

    // --- start-up and close (tamrixmgr1.cpp) ---
    void PrepareFrame();
    void ConnectHandlers();
    void FormCreate();
    // The pages after the first, built together when first needed (the
    // window asks for them right after its first paint); a no-op after that.
    void BuildLaterPages();
    void PrepareBoxes();
    void ConnectPageHandlers();
    void FillCardLists();
    void FormClose();
    void RemoveTempFiles();
    void RemoveTempFile(bool& flag, const std::string& fileName);
    void FailStartup(const QString& message);

    // --- the About box (tamrixmgr1_about.cpp) ---
    void btnAboutClick();

    // --- page flow (tamrixmgr1_pages.cpp) ---
    void NextPage();
    void PreviousPage();
    void WizBook1PageChanged();
    void btnMainNextClick();
    void btnLocalConfigBackClick();
    void btnLocalConfigNextClick();
    void btnStep2BackClick();
    void btnLoggingBackClick();
    void btnLoggingNextClick();
    void btnInetTypeBackClick();
    void btnStep5BackClick();
    void btnStep5NextClick();
    void btnStep6BackClick();
    void btnBuildDiskBackClick();
    void btnBuildDiskNextClick();
    void btnFinishClick();
    void ShowInternetPage(const QString& caption, bool internetCardUsed);
    void rbUseDHCPClick();
    void rbUseStaticIPClick();
    void rbUsePPPoEIPClick();
    void rbUsePPPDialupClick();

    // --- connection checks (tamrixmgr1_checks.cpp) ---
    // Shows why a page keeps the user there; always false.
    bool ShowRefusal(const tamrix::TPageRefusal& refusal);
    void btnStep2NextClick();
    void btnInetTypeNextClick();
    bool CheckPPPoE();
    bool CheckPPP();
    void cbNeedHostnameClick();
    void cbPPPDialOnDemandClick();
    void cbPPPModemPortChange();

    // --- LAN addressing and DHCP pool (tamrixmgr1_lan.cpp) ---
    void cbLocalConfigClick();
    void edtLocalIPExit();
    void edtLocalNetmaskExit();
    void CompleteLanBoxes();
    void UpdateLocalInfo();
    std::optional<tamrix::TIPAddress> LanAddress();
    void ShowLocalInfo(const tamrix::TIPAddress& address);
    void cbDHCPServerClick();
    void edtDHCPPoolSizeExit();
    void UpdateDhcpInfo();
    void edtNetMaskEnter();
    void edtGatewayEnter();

    // --- network cards (tamrixmgr1_netcards.cpp) ---
    void btnStep6NextClick();
    bool AcceptCard(QComboBox* cardType, QLineEdit* cardAddr, std::int32_t& cardIndex, int cardNumber);
    void btnSelectCard1Click();
    void btnSelectCard2Click();
    void SelectCard(QComboBox* cardType, std::int32_t& cardIndex);
    // The floppy space line under the cards (tamrixmgr1_space.cpp).
    void UpdateFloppySpace();

    // --- drive A: (tamrixmgr1_drive.cpp) ---
    void PrepareDriveRow();
    void ShowDriveTarget();
    void btnChangeDriveClick();
    // "drive A:" in a sentence, with the file or device it is where the user chose one.
    QString DriveAName() const;
    // Where the disk goes: the drive value (platform/platform.h) the drive row chose.
    std::string FDriveA = tamrix::kDriveA;

    // --- disk build (tamrixmgr1_build.cpp) ---
    void btnCreateDisk1Click();
    bool BuildDisk();
    // The pages' answers for the build pipeline (tamrixmgr1_buildfiles.cpp):
    // as they stand, and with the chosen drivers' dependencies for a build.
    tamrix::TBuildInput PagesInput() const;
    tamrix::TBuildInput BuildInput();
    class TBuildView;
    // --- end of disk build ---

    // --- the pages as answers, and answers into the pages (tamrixmgr1_answers.cpp) ---
    // The answers as the pages hold them, the admin password as its hash.
    tamrix::TAnswers PagesAnswers() const;
    // Fills every page as if the answers had been typed; `checked` holds
    // them as the pages leave them.
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked,
                     const std::vector<std::string>& packages);

    // --- the installation data disks are made from (tamrixmgr1_data.cpp) ---
    void btnInstallationDataClick();
    // Says on the first and the last page what disks these data make.
    void ShowInstallationKind();
    // The last page's part of it, once that page is built.
    void ShowDiskKindNote();

    // --- Open Disk (tamrixmgr1_opendisk.cpp) ---
    void btnOpenDiskClick();

    // --- Save Settings and Load Settings (tamrixmgr1_settings.cpp) ---
    void btnSaveSettingsClick();
    void btnLoadSettingsClick();

    std::unique_ptr<TfrmTamrixWizardUi> ui;
    bool FStartupFailed = false;
    double FFormScale = 1.0;  // what the form's geometry grew by for the desktop's font

    bool FImageWritten = false;
    bool FManifestWritten = false;
    bool FModuleListWritten = false;
    bool FArchiveWritten = false;
    bool FConfigWritten = false;
    std::string FAppDir;
    std::string FTempDir;  // the run's own folder inside TEMP
    std::unique_ptr<tamrix::TRunFolder> FRunFolder;
    std::int32_t FCard1Index = 0;
    std::int32_t FCard2Index = 0;
    std::string FCard1Depends;
    std::string FCard2Depends;
    std::vector<std::string> FPackages;
    bool FNeedPPP = false;
    std::int32_t FDhcpPoolSize = 0;
    std::string FDhcpStartIP;
    std::string FDhcpEndIP;
    // The admin password's hash from loaded settings or an opened disk, kept
    // while the password boxes stay empty; empty when there is none.
    std::string FAdminAuth;
    std::string FDiskKindNote;  // what a disk from these installation data lacks; empty when it boots
    // The base image's FAT volume for the space line, and the image it was read from.
    std::optional<tamrix::TFatVolume> FBaseVolume;
    std::optional<tamrix::FileInfo> FBaseImageRead;
};

// The one main form of the program, set while it exists.
extern TfrmTamrixWizard* frmTamrixWizard;
// The driver catalogue; created by the main form's start-up and kept until the program ends.
extern std::unique_ptr<tamrix::TModuleConf> ModuleConf;
// Its card models in the chooser's order, sorted with the card lists once the catalogue is loaded.
extern std::unique_ptr<tamrix::TCardOrder> CardOrder;
// The card chooser; created on first use and kept until the program ends.
extern TfrmChooseCard* frmChooseCard;
