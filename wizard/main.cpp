// SPDX-License-Identifier: GPL-3.0-or-later
// The program: one application, one main form, the event loop until it closes.
#include "mainform/tamrixmgr1.h"
#include "qt/qtapplication.h"

int main(int argc, char** argv) {
    tamrix::TTamrixApplication app(argc, argv);
    TfrmTamrixWizard form;
    // The error box has been shown; no page may be used.
    if (form.StartupFailed()) return 1;
    form.show();
    return app.exec();
}
