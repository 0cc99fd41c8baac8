// SPDX-License-Identifier: GPL-3.0-or-later
// The wizard's one window: the frame around a notebook of pages that asks
// for the router's settings and, on its last working page, writes the boot
// disk. The frame starts the program up and closes it, turns the notebook's
// pages, shows the messages, and runs the build the disk page shows; each
// later page is a class of its own (pages/).
#pragma once

#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "floppy/fatvolume.h"
#include "pages/wizardpage.h"
#include "platform/platform.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCloseEvent;
class QEvent;
class TfrmTamrixWizardTestAccess;
class TCreateDiskPage;
class TFinishedPage;
class TNetCardsPage;

namespace tamrix {
class TModuleConf;
class TRunFolder;
struct TAnswersKey;
struct TAnswers;
struct TBuildInput;
struct TCheckedAnswers;
}  // namespace tamrix

namespace Ui {
class TfrmTamrixWizard;
}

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

    // Every message box of the frame goes through here; returns the
    // QMessageBox::StandardButton pressed. `details` tells why, behind the
    // box's details button.
    int MessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                   QMessageBox::StandardButtons buttons = QMessageBox::Ok, const QString& details = QString());

protected:
    // Builds the later pages once the window has first painted.
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class TfrmTamrixWizardTestAccess;

    // --- start-up and close (tamrixmgr1.cpp) ---
    void PrepareFrame();
    void ConnectHandlers();
    void FormCreate();
    // The pages after the first, built together when first needed (the
    // window asks for them right after its first paint); a no-op after that.
    void BuildLaterPages();
    template <class Page>
    Page* AddPage(Page* page);
    // What the pages ask of the window.
    void ConnectPages();
    void FormClose();
    // Deletes the temporary files the builds of this run left, in the order
    // a build makes them; the run folder's record says which exist.
    void RemoveTempFiles();
    void RemoveTempFile(bool made, const std::string& fileName);
    void FailStartup(const QString& message);

    // --- the About box (tamrixmgr1_about.cpp) ---
    void btnAboutClick();

    // --- the notebook (tamrixmgr1_pages.cpp) ---
    void WizBook1PageChanged();
    void btnMainNextClick();

    // --- disk build (tamrixmgr1_build.cpp) ---
    void BuildDisk();
    class TPagesView;
    // The build's input from the pages' answers (tamrixmgr1_buildfiles.cpp).
    tamrix::TBuildInput BuildInput() const;

    // --- the pages as answers, and answers into the pages (tamrixmgr1_answers.cpp) ---
    // The answers as the pages hold them, as typed: what the build takes and Save Settings writes.
    tamrix::TAnswers ReadPages() const;
    // Fills every page as if the answers had been typed; `checked` holds
    // them as the pages leave them.
    void ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked);
    // Why a value for the key cannot stand in its box as it is (it is longer
    // than the box holds, which would cut it without a word); nothing when it can.
    std::optional<std::string> ValueOutgrowsBox(const tamrix::TAnswersKey& key, const std::string& value) const;
    // The first of the answers' values that ValueOutgrowsBox refuses, as "[section] key: why".
    std::optional<std::string> AnswersOutgrowBoxes(const tamrix::TAnswers& answers) const;

    // --- the installation data disks are made from (tamrixmgr1_data.cpp) ---
    void btnInstallationDataClick();
    // Says on the first and the last page what disks these data make.
    void ShowInstallationKind();

    // --- Open Disk (tamrixmgr1_opendisk.cpp) ---
    void btnOpenDiskClick();

    // --- Save Settings and Load Settings (tamrixmgr1_settings.cpp) ---
    void SaveSettings();
    void LoadSettings();

    // --- the floppy space line of the card page (tamrixmgr1_space.cpp) ---
    void UpdateFloppySpace();

    std::unique_ptr<Ui::TfrmTamrixWizard> ui;
    // The pages after the first, in the order the notebook shows them;
    // empty until they are built. The notebook owns them.
    std::vector<TWizardPage*> FPages;
    TNetCardsPage* FNetCards = nullptr;
    TCreateDiskPage* FCreateDisk = nullptr;
    TFinishedPage* FFinished = nullptr;
    bool FStartupFailed = false;
    double FFormScale = 1.0;  // what the form's geometry grew by for the desktop's font

    std::string FAppDir;
    std::string FTempDir;  // the run's own folder inside TEMP
    std::unique_ptr<tamrix::TRunFolder> FRunFolder;
    std::string FDiskKindNote;  // what a disk from these installation data lacks; empty when it boots
    // The base image's FAT volume for the space line, and the image it was read from.
    std::optional<tamrix::TFatVolume> FBaseVolume;
    std::optional<tamrix::FileInfo> FBaseImageRead;
};

// The one main form of the program, set while it exists.
extern TfrmTamrixWizard* frmTamrixWizard;
// The driver catalogue; created by the main form's start-up and kept until the program ends.
extern std::unique_ptr<tamrix::TModuleConf> ModuleConf;
