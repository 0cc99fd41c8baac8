// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/rootpasspage.h"

#include "answers/answersfile.h"
#include "config/pagechecks.h"
#include "qt/qttext.h"
#include "ui_rootpasspage.h"

TRootPassPage::TRootPassPage(QWidget* book) : TWizardPage(book), ui(std::make_unique<Ui::RootPassPage>()) {
    ui->setupUi(this);
    FilterBoxes();
    OnClick(ui->btnStep2Back, [this] { btnStep2BackClick(); });
    OnClick(ui->btnStep2Next, [this] { btnStep2NextClick(); });
}

TRootPassPage::~TRootPassPage() = default;

void TRootPassPage::ReadAnswers(tamrix::TAnswers& answers) const {
    // Empty password boxes keep the hash of loaded settings or an opened disk.
    const std::string typed = tamrix::Bytes(ui->edtRootPass1->text());
    answers.Config.AdminPassword = typed.empty() ? FKept : tamrix::TAdminPassword::Typed(typed);
}

void TRootPassPage::ShowAnswers(const tamrix::TAnswers&, const tamrix::TCheckedAnswers& checked) {
    // The password itself never comes back, only its hash, which the page keeps until a new one is typed.
    FKept = checked.Config.AdminPassword;
    ui->edtRootPass1->clear();
    ui->edtRootPass2->clear();
    ui->lblAdminKept->setVisible(FKept.Given());
}

void TRootPassPage::btnStep2BackClick() { PreviousPage(); }

void TRootPassPage::btnStep2NextClick() {
    if (const tamrix::TPageCheck refusal = tamrix::CheckAdminPassword(
            tamrix::Bytes(ui->edtRootPass1->text()), tamrix::Bytes(ui->edtRootPass2->text()), FKept.Given())) {
        ShowRefusal(*refusal);
        return;
    }
    NextPage();
}
