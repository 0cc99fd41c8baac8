// SPDX-License-Identifier: GPL-3.0-or-later
// The CreateDisk page: drive A:, the Create Disk button and the rows, bar
// and figures that show a build's stages while it runs.
#pragma once

#include "pages/wizardpage.h"

#include "floppy/diskplaces.h"
#include "platform/platform.h"

#include <memory>
#include <optional>
#include <string>

namespace tamrix {
class TBuildObserver;
struct TBuildInput;
}  // namespace tamrix

namespace Ui {
class CreateDiskPage;
}

class TCreateDiskPage final : public TWizardPage {
    Q_OBJECT

public:
    // `appDir`: the installation folder as the frame holds it.
    TCreateDiskPage(QWidget* book, const std::string& appDir);
    ~TCreateDiskPage() override;
    // The drive row again, as drives come and go while the window is open.
    void Shown() override { ShowDriveTarget(); }

    // Drive A: as the build will use it, named on the page's row; once the
    // page has its place and size in the window.
    void PrepareDriveRow();
    // The base image went onto the floppy and read back as written, at the last build.
    bool ImageWritten() const { return FImageWritten; }
    // Where the disk goes: the drive value (platform/platform.h) the drive row chose.
    const std::string& DriveA() const { return FDriveA; }
    // "drive A:" in a sentence, with the file or device it is where the user chose one.
    QString DriveAName() const;
    // The disk the last build made, whole, with the router's LAN address and
    // what its installation data lack (empty when it boots); nothing when the
    // last build failed or was stopped, or none ran.
    struct TMadeDisk {
        tamrix::TWrittenDisk Disk;
        std::string LocalIP;
        std::string KindNote;
    };
    const std::optional<TMadeDisk>& MadeDisk() const { return FMadeDisk; }
    // The page while a build runs: its buttons wait but Cancel, its rows show the build.
    void BuildStarts();
    void BuildEnds();
    // A build that Cancel stopped: says what it left on drive A:.
    void BuildStopped(bool driveATouched);
    // Shows the stages of a build of `input` on the page's rows.
    std::unique_ptr<tamrix::TBuildObserver> BuildView(const tamrix::TBuildInput& input);

signals:
    // Create Disk was pressed: the page's rows stand ready for the build.
    void CreateDiskClicked();
    // The user goes back to change earlier answers.
    void LeavingBack();
    void SaveSettingsClicked();

private:
    friend class TfrmTamrixWizardTestAccess;

    void btnCreateDisk1Click();
    void btnBuildDiskBackClick();
    void btnBuildDiskNextClick();
    // The drive A: row, as the system being built for has it.
    void ShowDriveTarget();
    // Drive A: as the user knows it, as the system being built for has it.
    tamrix::TWrittenDisk WrittenDisk() const;
    void btnChangeDriveClick();
    void btnStopBuildClick();

    std::unique_ptr<Ui::CreateDiskPage> ui;
    const std::string& FAppDir;
    std::string FDriveA = tamrix::kDriveA;
    bool FImageWritten = false;
    bool FStopAsked = false;  // Cancel was pressed during the running build
    std::optional<TMadeDisk> FMadeDisk;
};
