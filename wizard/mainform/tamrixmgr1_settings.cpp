// SPDX-License-Identifier: GPL-3.0-or-later
// Settings out of the pages and back into them: the answers file that Save
// Settings writes and Load Settings reads is the one tamrix-mkdisk builds
// from, and both faces check it alike.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "answers/answerssave.h"
#include "catalogue/netmods.h"
#include "qt/qtfiledialog.h"
#include "qt/qtmessagebox.h"
#include "qt/qttext.h"

#include <QDir>

namespace {

const QString kAnswersFilter = QStringLiteral("Answers files (*.ini);;All files (*)");
const QString kSuggestedName = QStringLiteral("router.ini");

}  // namespace

void TfrmTamrixWizard::SaveSettings() {
    // Only what loads again is saved, so a saved file always rebuilds its disk.
    // The answers the build takes; the file holds the admin password as its hash alone.
    const tamrix::TAnswers answers = ReadPages();
    tamrix::TCheckedAnswers checked;
    tamrix::TAnswersError error;
    if (!tamrix::CheckAnswers(answers, *ModuleConf, checked, error)) {
        MessageBox(QStringLiteral("The settings cannot be saved yet: ") + tamrix::Text(tamrix::AnswersErrorText(error)),
                   tamrix::ProgramCaption(), QMessageBox::Warning);
        return;
    }
    const QString path = tamrix::AskSaveFileName(
        this,
        {QStringLiteral("Save Settings"), QDir(tamrix::DocumentsFolder()).filePath(kSuggestedName), kAnswersFilter});
    if (path.isEmpty()) return;
    std::string message;
    if (!tamrix::SaveAnswersFile(tamrix::Bytes(QDir::toNativeSeparators(path)), tamrix::AnswersFileText(answers),
                                 message)) {
        MessageBox(tamrix::Text(message), tamrix::ProgramCaption(), QMessageBox::Warning);
        return;
    }
    // The command stands on a line of its own, so the box never breaks it.
    MessageBox(QStringLiteral("The settings were saved to \"%1\". Load Settings brings them back into the wizard, "
                              "and this command builds the same disk from them:\n\ntamrix-mkdisk --answers \"%1\"")
                   .arg(QDir::toNativeSeparators(path)),
               tamrix::ProgramCaption(), QMessageBox::Information);
}

void TfrmTamrixWizard::LoadSettings() {
    const QString path =
        tamrix::AskOpenFileName(this, {QStringLiteral("Load Settings"), tamrix::DocumentsFolder(), kAnswersFilter});
    if (path.isEmpty()) return;
    const std::string file = tamrix::Bytes(QDir::toNativeSeparators(path));
    std::string text, message;
    if (!tamrix::ReadAnswersFile(file, text, message)) {
        MessageBox(tamrix::Text(message), tamrix::ProgramCaption(), QMessageBox::Warning);
        return;
    }
    // The checks and messages of tamrix-mkdisk; a refused file changes nothing.
    tamrix::TAnswers answers;
    tamrix::TCheckedAnswers checked;
    tamrix::TAnswersError error;
    const auto fits = [this](const tamrix::TAnswersKey& key, const std::string& value) {
        return ValueOutgrowsBox(key, value);
    };
    if (!tamrix::ParseAnswers(text, answers, error, false, fits) ||
        !tamrix::CheckAnswers(answers, *ModuleConf, checked, error)) {
        MessageBox(tamrix::Text(file + ": " + tamrix::AnswersErrorText(error)), tamrix::ProgramCaption(),
                   QMessageBox::Warning);
        return;
    }
    ShowAnswers(answers, checked);
    MessageBox(QStringLiteral("The settings of \"%1\" are in the pages now.").arg(tamrix::Text(file)),
               tamrix::ProgramCaption(), QMessageBox::Information);
}
