// SPDX-License-Identifier: GPL-3.0-or-later
// The pages as one set of answers, and answers put back into the pages as
// if typed: from a settings file or from a disk this wizard made.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "answers/answerskeys.h"
#include "pages/answerboxes.h"
#include "qt/qttext.h"

#include <QComboBox>
#include <QLineEdit>

tamrix::TAnswers TfrmTamrixWizard::ReadPages() const {
    tamrix::TAnswers answers;
    for (const TWizardPage* page : FPages) page->ReadAnswers(answers);
    return answers;
}

void TfrmTamrixWizard::ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked) {
    for (TWizardPage* page : FPages) page->ShowAnswers(typed, checked);
}

std::optional<std::string> TfrmTamrixWizard::ValueOutgrowsBox(const tamrix::TAnswersKey& key,
                                                              const std::string& value) const {
    const QString name = BoxOf(key.Field);
    const QLineEdit* box = findChild<QLineEdit*>(name);
    if (const QComboBox* list = findChild<QComboBox*>(name); !box && list) box = list->lineEdit();
    // A box counts UTF-16 units, as the text it holds does.
    const qsizetype length = tamrix::Text(value).size();
    if (!box || length <= box->maxLength()) return std::nullopt;
    return "the value is " + std::to_string(length) + " characters long, and its box in the wizard holds " +
           std::to_string(box->maxLength());
}

std::optional<std::string> TfrmTamrixWizard::AnswersOutgrowBoxes(const tamrix::TAnswers& answers) const {
    tamrix::TAnswers values = answers;
    for (const tamrix::TAnswersKey& key : tamrix::AnswersKeys()) {
        if (!key.Text || !tamrix::KeyAppliesTo(key, answers.Config.InetType)) continue;
        if (std::optional<std::string> why = ValueOutgrowsBox(key, *key.Text(values)))
            return "[" + std::string(key.Section) + "] " + key.Key + ": " + *why + ".";
    }
    return std::nullopt;
}
