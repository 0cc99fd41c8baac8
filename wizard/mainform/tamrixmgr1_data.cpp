// SPDX-License-Identifier: GPL-3.0-or-later
// The installation data the disks are made from: the program's own (the
// stand-ins this project ships, unless the distribution's files were put
// in their place) or a folder of the distribution's own that the user
// points to; and what kind of disk they make, said on the first page and
// on the finished page.
#include "mainform/tamrixmgr1.h"

#include "choosecard/choosecard.h"
#include "pages/finishedpage.h"
#include "pages/netcardspage.h"
#include "platform/command.h"
#include "qt/qtfiledialog.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "startup/installation.h"
#include "startup/installationname.h"
#include "ui_tamrixmgr1.h"

#include <QDir>

void TfrmTamrixWizard::ShowInstallationKind() {
    const tamrix::TInstallationKind kind = tamrix::InstallationKindOf(FAppDir);
    ui->lblInstallationKind->setText(QStringLiteral("Installation data: ") +
                                     tamrix::Text(tamrix::InstallationKindText(kind)) + QStringLiteral("."));
    // The folder and the floppies' size in full, where a long folder name has room.
    ui->lblInstallationKind->setToolTip(
        QStringLiteral("Installation data: ") +
        tamrix::Text(tamrix::InstallationDataText(tamrix::CurrentPlatform(), FAppDir, kind)) + QStringLiteral("."));
    FDiskKindNote = tamrix::DiskKindNote(kind);
    if (FFinished) FFinished->ShowDiskKindNote(FDiskKindNote);
}

void TfrmTamrixWizard::btnInstallationDataClick() {
    const QString folder = QDir::toNativeSeparators(tamrix::AskFolderName(
        this, {QStringLiteral("Installation Data"), tamrix::Text(tamrix::CurrentPlatform().NativePath(FAppDir)), {}}));
    if (folder.isEmpty()) return;
    std::optional<std::string> dataDir = tamrix::ProgramFormOf(tamrix::Bytes(folder));
    if (dataDir && (dataDir->empty() || dataDir->back() != '\\')) *dataDir += '\\';
    tamrix::TStartup startup;
    const std::optional<std::string> refusal =
        dataDir
            ? tamrix::UseInstallationData(tamrix::CurrentPlatform(), startup, *dataDir)
            : std::optional<std::string>("The folder \"" + tamrix::Bytes(folder) + "\" has a backslash in its name.");
    if (refusal) {
        MessageBox(tamrix::Text(*refusal), tamrix::ProgramCaption(), QMessageBox::Warning);
        return;
    }
    // The card lists and the chooser follow the new catalogue; what the boxes hold stays.
    delete frmChooseCard;
    frmChooseCard = nullptr;
    FAppDir = startup.AppDir;
    ModuleConf = std::move(startup.Catalogue);
    FNetCards->ReplaceCardLists(*ModuleConf);
    ShowInstallationKind();
    MessageBox(QStringLiteral("Disks are made from the installation data in \"%1\" now. %2")
                   .arg(folder, ui->lblInstallationKind->text()),
               tamrix::ProgramCaption(), QMessageBox::Information);
}
