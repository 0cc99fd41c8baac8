// SPDX-License-Identifier: GPL-3.0-or-later
// The pages as one set of answers, and answers put back into the pages as
// if typed: from a settings file or from a disk this wizard made.
#include "mainform/tamrixmgr1.h"

#include "answers/answersfile.h"
#include "pipeline/buildinput.h"

tamrix::TAnswers TfrmTamrixWizard::ReadPages() const {
    tamrix::TAnswers answers;
    for (const TWizardPage* page : FPages) page->ReadAnswers(answers);
    return answers;
}

tamrix::TAnswers TfrmTamrixWizard::PagesAnswers() const {
    const tamrix::TBuildInput input = PagesInput();
    tamrix::TAnswers answers = tamrix::AnswersOfBuild(input.Config, input.Modules, 0);
    if (answers.Config.DHCPServer) answers.DhcpPoolSize = ReadPages().DhcpPoolSize;
    return answers;
}

void TfrmTamrixWizard::ShowAnswers(const tamrix::TAnswers& typed, const tamrix::TCheckedAnswers& checked,
                                   const std::vector<std::string>& packages) {
    FPackages = packages;
    for (TWizardPage* page : FPages) page->ShowAnswers(typed, checked);
}
