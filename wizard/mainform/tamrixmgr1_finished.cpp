// SPDX-License-Identifier: GPL-3.0-or-later
// The Finished page: the answers of the disk just built can be saved, so
// that tamrix-mkdisk builds the same disk again without the window.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "answers/answerssave.h"
#include "pipeline/buildpipeline.h"
#include "qt/qtfiledialog.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "ui_tamrixmgr1.h"

void TfrmTamrixWizard::RememberBuiltAnswers(const tamrix::TBuildInput& input) {
    // Only the hash of the admin password is kept, as the disk keeps it.
    FBuiltAnswers = tamrix::AnswersFileText(tamrix::AnswersOfBuild(input.Config, input.Modules, FDhcpPoolSize));
    ui->btnSaveSettings->setEnabled(true);
}

void TfrmTamrixWizard::btnSaveSettingsClick() {
    if (FBuiltAnswers.empty()) return;
    const QString path = tamrix::AskSaveFileName(
        this, {QStringLiteral("Save Settings"), QStringLiteral("router.ini"), QStringLiteral("Answers files (*.ini)")});
    if (path.isEmpty()) return;
    std::string message;
    if (!tamrix::SaveAnswersFile(tamrix::Bytes(path), FBuiltAnswers, message))
        MessageBox(tamrix::Text(message), tamrix::ProgramCaption(), QMessageBox::Warning);
}
