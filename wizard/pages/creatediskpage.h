// SPDX-License-Identifier: GPL-3.0-or-later
// The CreateDisk page: drive A:, the Create Disk button and the rows, bar
// and figures that show a build's stages while it runs.
#pragma once

#include "pages/wizardpage.h"

#include "platform/platform.h"

#include <memory>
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
    TCreateDiskPage(TWizardFrame& frame, QWidget* book);
    ~TCreateDiskPage() override;

    // Drive A: as the build will use it, named on the page's row; once the
    // page has its place and size in the window.
    void PrepareDriveRow();
    // Where the disk goes: the drive value (platform/platform.h) the drive row chose.
    const std::string& DriveA() const { return FDriveA; }
    // "drive A:" in a sentence, with the file or device it is where the user chose one.
    QString DriveAName() const;
    // The page while a build runs: its buttons wait, its rows show the build.
    void BuildStarts();
    void BuildEnds();
    // Shows the stages of a build of `input` on the page's rows.
    std::unique_ptr<tamrix::TBuildObserver> BuildView(const tamrix::TBuildInput& input);

private:
    friend class TfrmTamrixWizardTestAccess;

    void btnCreateDisk1Click();
    void btnBuildDiskBackClick();
    void btnBuildDiskNextClick();
    // The drive A: row, as the system being built for has it.
    void ShowDriveTarget();
    void btnChangeDriveClick();

    std::unique_ptr<Ui::CreateDiskPage> ui;
    std::string FDriveA = tamrix::kDriveA;
};
