// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the program's version, its licence and the versions of
// the libraries it runs on, in the words tamrix-mkdisk --version uses.
#include "mainform/tamrixmgr1.h"

#include "qt/qtmessagebox.h"
#include "qt/qttext.h"
#include "startup/programinfo.h"

#include <QtGlobal>

QString TfrmTamrixWizard::ProgramTitle() {
    return tamrix::ProgramCaption() + QStringLiteral(" v") + QString::fromLatin1(tamrix::ProgramVersion());
}

void TfrmTamrixWizard::btnAboutClick() {
    const std::string toolkit = std::string("Qt ") + qVersion();
    MessageBox(tamrix::Text(tamrix::AboutText(tamrix::kProgramCaption, toolkit)),
               QStringLiteral("About ") + tamrix::ProgramCaption(), QMessageBox::Information);
}
