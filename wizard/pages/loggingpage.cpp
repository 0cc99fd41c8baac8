// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/loggingpage.h"

#include "answers/answersfile.h"
#include "config/pagechecks.h"
#include "qt/qttext.h"
#include "ui_loggingpage.h"

// Takes the syslog server from one box into the answers and back. Next checks the text first and
// stays on the page if it is refused; Back leaves without a check.
TLoggingPage::TLoggingPage(QWidget* book) : TWizardPage(book), ui(std::make_unique<Ui::LoggingPage>()) {
    ui->setupUi(this);
    FilterBoxes();
    OnClick(ui->btnLoggingBack, [this] { btnLoggingBackClick(); });
    OnClick(ui->btnLoggingNext, [this] { btnLoggingNextClick(); });
}

TLoggingPage::~TLoggingPage() = default;

void TLoggingPage::ReadAnswers(tamrix::TAnswers& answers) const {
    answers.Config.SyslogServer = tamrix::Bytes(ui->edtSyslogServer->text());
}

void TLoggingPage::ShowAnswers(const tamrix::TAnswers&, const tamrix::TCheckedAnswers& checked) {
    ui->edtSyslogServer->setText(tamrix::Text(checked.Config.SyslogServer));
}

void TLoggingPage::btnLoggingBackClick() { PreviousPage(); }
void TLoggingPage::btnLoggingNextClick() {
    // The result holds a value only for a refusal, so entering this branch means the text did not
    // pass.
    if (const tamrix::TPageCheck refusal = tamrix::CheckSyslogServer(tamrix::Bytes(ui->edtSyslogServer->text()))) {
        ShowRefusal(*refusal);
        return;
    }
    NextPage();
}
