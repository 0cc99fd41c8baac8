// SPDX-License-Identifier: GPL-3.0-or-later
// The notebook: the first page's Next, the page shown, and the step label.
#include "mainform/tamrixmgr1.h"

#include "ui_tamrixmgr1.h"

void TfrmTamrixWizard::WizBook1PageChanged() {
    const int page = ui->WizBook1->currentIndex();
    ui->lblStep->setVisible(true);
    if (page == 0) {
        ui->lblStep->setVisible(false);
        return;
    }
    if (auto* shown = qobject_cast<TWizardPage*>(ui->WizBook1->currentWidget())) shown->Shown();
    if (page < ui->WizBook1->count() - 1)
        ui->lblStep->setText(QStringLiteral("Step %1").arg(page));
    else
        ui->lblStep->setText(QStringLiteral("Finished"));
}

void TfrmTamrixWizard::btnMainNextClick() { ui->WizBook1->setCurrentIndex(ui->WizBook1->currentIndex() + 1); }
